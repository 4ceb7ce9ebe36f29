/*
 * Constant lookup table that a window's OnInit reads to learn which package to load and which
 * component in that package to build as its content pane.
 */
#pragma once
// The package and component of each window's content.
#include "ui/PackageComNamePair.h"

struct WinResConfig {
    // "Main" also holds the ad card's component below, so renaming or dropping that package
    // affects both windows.
    inline static const PackageComNamePair MainWindow{"Main", "MainWindow"};
    inline static const PackageComNamePair SplashWindow{"Splash", "SplashWindow"};
    // The content comes from the shared "Base" package, which also supplies the flying coins'
    // picture.
    inline static const PackageComNamePair SelectModeWindow{"Base", "SelectModeWindow"};
    inline static const PackageComNamePair LevelWindow{"Level", "LevelWindow"};
    inline static const PackageComNamePair SkinWindow{"Skin", "SkinWindow"};
    inline static const PackageComNamePair SettingWindow{"Setting", "SettingWindow"};
    inline static const PackageComNamePair LuckyDrawWindow{"LuckyDraw", "LuckyDrawWindow"};
    inline static const PackageComNamePair SigninWindow{"Signin", "SigninWindow"};
    inline static const PackageComNamePair CommentWindow{"Comment", "CommentWindow"};
    // The full-screen card of an advertisement in the window.
    inline static const PackageComNamePair AdCardWindow{"Main", "AdCardWindow"};
};
