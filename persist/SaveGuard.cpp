/*
 * Decides whether a save may replace a file, from what the load reported about it. A pending copy
 * is written when ReadyToReplace is first asked for that path, and a copy that fails turns into
 * protection.
 */
#include "persist/SaveGuard.h"

#include "persist/AtomicFile.h"
#include "runtime/Log.h"

#include <utility>

namespace hx {

void SaveGuard::KeepCopyBeforeReplacing(const std::string& path, std::string bytes,
                                        std::string tag) {
    // Protection outranks a copy: a later request for the same path is dropped.
    if (protected_ && path == path_) return;
    path_ = path;
    bytes_ = std::move(bytes);
    tag_ = std::move(tag);
    copyPending_ = true;
}

void SaveGuard::Protect(const std::string& path, std::string why) {
    path_ = path;
    why_ = std::move(why);
    bytes_.clear();
    copyPending_ = false;
    protected_ = true;
    told_ = false;
}

bool SaveGuard::ReadyToReplace(const std::string& path) {
    if (path != path_) return true;
    if (copyPending_) {
        std::string error;
        const std::string kept = WriteUnderFreeName(path_, tag_, bytes_, &error);
        // The copy is tried once. Failure sets protected_ through Protect, so control falls
        // through to the refusal below.
        copyPending_ = false;
        bytes_.clear();
        bytes_.shrink_to_fit();
        if (!kept.empty()) {
            Log::Warning("save file '" + path_ + "': kept a copy of it as it was read as '" + kept +
                         "' before saving over it");
            return true;
        }
        Protect(path, "no copy of it as it was read could be kept (" + error + ")");
    }
    if (!protected_) return true;
    if (!told_) {
        Log::Error("save file '" + path_ + "' is not saved over during this start: " + why_);
        told_ = true;
    }
    return false;
}

}  // namespace hx
