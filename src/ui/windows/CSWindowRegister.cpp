/*
 * Fills the window registry with the classes that can be opened by name. It has to run before the
 * first opening of these windows, the ad card included.
 */
#include "ui/CSWindowRegister.h"

#include "ui/UIManager.h"
#include "ui/windows/AdCardWindow.h"
#include "ui/windows/CommentWindow.h"
#include "ui/windows/LevelWindow.h"
#include "ui/windows/LuckyDrawWindow.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/SelectModeWindow.h"
#include "ui/windows/SettingWindow.h"
#include "ui/windows/SigninWindow.h"
#include "ui/windows/SkinWindow.h"
#include "ui/windows/SplashWindow.h"

// The screens not built yet register here as they come; until then opening them only logs.
void CSWindowRegister::Register() {
    UIManager* manager = UIManager::Singleton();
    // Each call stores a factory under the class's WindowName and constructs no window. The order
    // of the calls is the order in which WindowNames() lists them.
    manager->ReqisterWindowType<MainWindow>();
    manager->ReqisterWindowType<SplashWindow>();
    manager->ReqisterWindowType<SelectModeWindow>();
    manager->ReqisterWindowType<LevelWindow>();
    manager->ReqisterWindowType<SkinWindow>();
    manager->ReqisterWindowType<SettingWindow>();
    manager->ReqisterWindowType<LuckyDrawWindow>();
    manager->ReqisterWindowType<SigninWindow>();
    manager->ReqisterWindowType<CommentWindow>();
    manager->ReqisterWindowType<AdCardWindow>();
}
