/*
 * Keeps a process-wide map from each failing subject to its last reason, behind one mutex, so that
 * only changes reach the log. The lock is released before logging, so writing a line does not hold
 * up other callers.
 */
#include "runtime/RepeatedFailure.h"

#include "runtime/Log.h"

#include <mutex>
#include <unordered_map>

namespace hx {
namespace {

std::mutex& FailuresMutex() {
    static std::mutex m;
    return m;
}
// subject -> the reason of its last failure, for the subjects failing now.
std::unordered_map<std::string, std::string>& Failures() {
    static std::unordered_map<std::string, std::string> failures;
    return failures;
}

}  // namespace

bool RepeatedFailure::Failed(const std::string& subject, const std::string& reason,
                             const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(FailuresMutex());
        // An entry already there is left as it is: for one subject, the reasons "full", "full",
        // "denied" log, stay silent and log again.
        auto [it, inserted] = Failures().try_emplace(subject, reason);
        if (!inserted) {
            if (it->second == reason) return false;
            it->second = reason;
        }
    }
    Log::Error(line);
    return true;
}

bool RepeatedFailure::Worked(const std::string& subject, const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(FailuresMutex());
        if (Failures().erase(subject) == 0) return false;
    }
    Log::Info(line);
    return true;
}

}  // namespace hx
