#pragma once

#include <string>

namespace hx {

// Failures of an operation that is tried again and again while their cause
// lasts, such as every save into a folder that refuses writes: each distinct
// reason is logged once, as an error, and the first success after it once, as
// an info line. Kept per subject (a path, say) for the whole process.
// Thread-safe.
class RepeatedFailure {
  public:
    // The operation on `subject` failed for `reason`: logs `line` as an error
    // unless the last report on `subject` was a failure for the same reason.
    // Whether it logged.
    static bool Failed(const std::string& subject, const std::string& reason,
                       const std::string& line);
    // The operation on `subject` worked: after a failure, logs `line` as info
    // and forgets the failure. Whether it logged.
    static bool Worked(const std::string& subject, const std::string& line);

    // Ends a line of Failed: what the log holds back while the failure lasts.
    static constexpr const char* kUntilChanged =
        " (said once while it fails this way; the log tells when it works again)";
};

}  // namespace hx
