#include "skills/BtnRandDel.h"

#include "board/Board.h"
#include "persist/ValueText.h"
#include "runtime/Log.h"
#include "runtime/Render.h"
#include "runtime/Scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace hx {
namespace {
constexpr const char* kCheck = "UpdateAdInfo";
constexpr double kCheckPeriod = 1.0;  // seconds between refill checks

// min(count + 1, limit), also for a count at the end of the int range.
int OneMore(int count, int limit) {
    return count >= limit ? limit : count + 1;
}
}  // namespace

// ---- the refill's look -----------------------------------------------------------

std::string RefillCountdown(double seconds) {
    // Far beyond any day; keeps the conversion defined for a wild date.
    const double clamped = std::clamp(seconds, 0.0, 1e15);
    const auto s = static_cast<long long>(clamped);  // truncated toward zero
    char buf[16];
    // 3725.9 s is cut to 3725 and reads "01:02:05"; 90000 s is 25 hours and reads "01:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
    return buf;
}

float RefillFill(double secondsLeft, double period) {
    // Written as a negated test so that a NaN period, like zero or less, counts as due instead of
    // reaching the division.
    if (!(period > 0.0)) return 1.0f;
    return static_cast<float>(std::clamp((period - secondsLeft) / period, 0.0, 1.0));
}

// ---- the button ---------------------------------------------------------------------

void BtnRandDel::Awake() {
    assert(board != nullptr && "BtnRandDel: the builder sets the board");
}

void BtnRandDel::Init(int count, int randremovecnt, const DateTime& adstime) {
    delCounts = count >= 0 ? count : CountAtFirst;
    nRandRemoveCount = randremovecnt;
    dtAdsTime = adstime;
    const DateTime now = LocalClock::Now();
    const double period = std::max(0.0f, delSecMax);
    if (dtAdsTime.SecondsSince(now) > period) {
        Log::Warning("removal refill at " + FormatSaveDateTime(dtAdsTime) + " lies more than " +
                     std::to_string(static_cast<int>(period)) +
                     " s ahead; due one period from now");
        dtAdsTime = now.AddSeconds(period);
    }
    Log::Info("Init delCounts = " + std::to_string(delCounts) + " randremovecnt" +
              std::to_string(randremovecnt) + " adstime" + FormatSaveDateTime(dtAdsTime));
    UpdateBtn();
}

bool BtnRandDel::Checking() const {
    return scene().Timers().IsInvoking(gameObject().Id(), kCheck);
}

void BtnRandDel::UpdateBtn() {
    switch (eWorkMode) {
        case WorkMode::byADs:
            if (btnText != nullptr) btnText->gameObject().SetActive(false);
            break;
        case WorkMode::byTimer:
            if (!Checking()) {
                scene().Timers().InvokeRepeating(gameObject().Id(), kCheck, 0.0, kCheckPeriod,
                                                 [this] { UpdateAdInfo(); });
            }
            break;
    }
}

void BtnRandDel::UpdateAdInfo() {
    const DateTime now = LocalClock::Now();
    const double d = now.SecondsSince(dtAdsTime);
    if (d >= 0.0) {
        const int before = delCounts;
        delCounts = OneMore(delCounts, delCountMax);
        SetFill(0.0f);
        SetText(btnText, "Remove " + std::to_string(nRandRemoveCount));
        SetText(curCount, std::to_string(delCounts));
        if (delCounts < delCountMax) {
            dtAdsTime = now.AddSeconds(delSecMax);
        } else {
            scene().Timers().Cancel(gameObject().Id(), kCheck);
            // A stock that was at its limit already keeps its (past) moment,
            // so a restored game that gained nothing leaves its record as it was.
            if (before < delCountMax) dtAdsTime = now;
        }
        // Saved when a use came back; a stock only lowered to its limit (a new
        // game's) is saved with the turn that follows.
        if (delCounts > before) board->SaveGameData();
    } else {
        SetText(curCount, std::to_string(delCounts));
        SetFill(RefillFill(-d, delSecMax));
        // The next check would come after the use is due, leaving the button
        // waiting at "00:00:00" meanwhile: check again when it is due.
        if (-d < kCheckPeriod && Checking()) {
            scene().Timers().Cancel(gameObject().Id(), kCheck);
            scene().Timers().InvokeRepeating(gameObject().Id(), kCheck, -d, kCheckPeriod,
                                             [this] { UpdateAdInfo(); });
        }
    }
    if (delCounts <= 0) {
        const std::string text = RefillCountdown(-d);
        const bool changed = btnText == nullptr || btnText->text != text;
        SetText(btnText, text);
        if (changed) Log::Info(std::to_string(-d) + " - " + text);
    }
}

void BtnRandDel::AddDelCount() {
    delCounts = OneMore(delCounts, delCountMax);
}

int BtnRandDel::StockMax() const {
    return std::max({0, CountAtFirst, delCountMax});
}

void BtnRandDel::SubDelCount() {
    if (delCounts <= 0) return;
    --delCounts;
    dtAdsTime = LocalClock::Now().AddSeconds(delSecMax);
    nRandRemoveCount = scene().Rand().Range(3, 6);
    // The check cancelled itself if the stock was at its limit, so it must be scheduled again or
    // the new wait would never end in a use.
    UpdateBtn();
}

void BtnRandDel::OnBtnPress() {
    if (delCounts > 0) board->RandBtnRemoveDirect(nRandRemoveCount);
}

void BtnRandDel::SetText(TextRenderer* t, const std::string& text) {
    if (t != nullptr && t->text != text) t->text = text;
}

void BtnRandDel::SetFill(float fill) {
    if (comMask != nullptr && comMask->fillAmount != fill) comMask->fillAmount = fill;
}

}  // namespace hx
