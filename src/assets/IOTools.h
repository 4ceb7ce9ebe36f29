#pragma once
// Where resource files live. Content installed with the game sits in the package folder (the
// content root's "ResEx/"); content added later sits in the update directory
// "<data folder>/Config/res/", which comes first. Names are file names relative to either folder;
// a name that would leave its folder (absolute, "..", a drive letter, a backslash, NUL) is refused
// with a log line, so nothing is read or written outside them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IOTools {
public:
    static constexpr const char* PlatformFolderName = "android";
    static constexpr const char* abSuffix = ".aab";

    inline static std::string packageResBasePath;
    inline static std::string packageResBaseWWWPath;
    inline static std::string updateResBasePath;

    // Sets the three folders (each ending in "/") and makes the update directory when it is missing.
    static void Init();

    static std::string GetPackageResPath(const std::string& name) { return packageResBasePath + name; }
    static std::string GetPackageResWWWPath(const std::string& name) { return packageResBaseWWWPath + name; }
    static const std::string& GetUpdateBasePath() { return updateResBasePath; }
    static std::string getUpdateResPath(const std::string& name) { return updateResBasePath + name; }
    static bool IsResInUpdateDir(const std::string& name);
    static bool IsResInPackage(const std::string& name);

    // The file's bytes from the update directory, else (with fromPackage) from the package; none
    // when neither has it.
    static std::optional<std::vector<uint8_t>> GetResFileData(const std::string& name, bool fromPackage);
    static std::optional<std::vector<uint8_t>> GetResFileDataFromUpdateDir(const std::string& name);
    static std::optional<std::vector<uint8_t>> GetPackageFileData(const std::string& name);
    static std::optional<std::string> GetResFileString(const std::string& name, bool fromPackage);

    // Replace the file in the update directory (through the engine's file system: a crash leaves
    // the old file or the new one). Empty data writes nothing. False when nothing was written.
    static bool writeFileToUpdateDir(const std::string& name, const std::vector<uint8_t>& bytes);
    static bool writeStringToUpdateDir(const std::string& name, const std::string& text);
    static void DeleteFileFromUpdateDir(const std::string& name);

    // Folder helpers; a missing folder logs "Error, dir不存在：" with it.
    static void DeleteAllFiles(const std::string& folder, bool recursive);
    static bool ExistSameNameFile(const std::string& folder, const std::string& fileName);
    static void MoveFiles(const std::string& source, const std::string& target, bool clearTargetFirst);

    // A name that stays inside its folder.
    static bool IsSafeName(const std::string& name);
    // The content root that holds the package folder (what IOAndroidLoader reads under).
    static std::string PackageRoot();
    // Empties the three folders: a fresh process, for tests.
    static void Reset();

    // The most bytes one read takes.
    static constexpr size_t MaxFileSize = 256u << 20;
};
