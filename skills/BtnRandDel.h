#pragma once

#include "runtime/DateTime.h"
#include "runtime/Object.h"

namespace hx {

class TextRenderer;

// The random-removal button. For now it only holds its stock, the number of
// blocks one press removes and the refill moment, which the save file keeps;
// the removal itself and the refill timer come later.
class BtnRandDel : public Component {
public:
    int CountAtFirst = 2;
    int delCounts = 0;
    int nRandRemoveCount = 3;
    DateTime dtAdsTime;
    TextRenderer* btnText = nullptr;  // "Remove " and the count, or the time left

    // Sets the stock (a negative count means CountAtFirst), the removal size
    // and the refill moment.
    void Init(int count, int randremovecnt, const DateTime& adstime) {
        delCounts = count >= 0 ? count : CountAtFirst;
        nRandRemoveCount = randremovecnt;
        dtAdsTime = adstime;
    }
};

}  // namespace hx
