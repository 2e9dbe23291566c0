/*
 * Keeps one private folder path and one change listener for the whole process, both function-local
 * statics that Storage's methods read and replace. The path is worked out from the environment at
 * its first use and then holds until SetPrivatePath. Setting it creates nothing on disk; that is
 * left to EnsureFolder.
 */
#include "runtime/Storage.h"

#include "runtime/RepeatedFailure.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

namespace hx {
namespace {
std::string& Current() {
    static std::string path = Storage::DefaultPrivatePath();
    return path;
}
std::function<void()>& Listener() {
    static std::function<void()> listener;
    return listener;
}
}  // namespace

void Storage::SetChangeListener(std::function<void()> listener) {
    Listener() = std::move(listener);
}

void Storage::NoteChanged() {
    if (Listener()) Listener()();
}

std::string Storage::DefaultPrivatePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value falls through to HOME, which must be absolute too.
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/hexrise";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/hexrise";
    return "hexrise-data";
}

const std::string& Storage::PrivatePath() {
    return Current();
}

// Trailing slashes are dropped but a lone "/" stays: "/data//" becomes "/data".
void Storage::SetPrivatePath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Current() = std::move(path);
}

bool Storage::EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    const std::string subject = "folder " + path;
    // Judged by ec, because create_directories also returns false for a folder that already
    // exists.
    if (ec) {
        RepeatedFailure::Failed(subject, ec.message(),
                                "cannot create the storage folder '" + path + "': " + ec.message() +
                                    RepeatedFailure::kUntilChanged);
        return false;
    }
    RepeatedFailure::Worked(subject, "the storage folder '" + path + "' is in place again");
    return true;
}

}  // namespace hx
