// The level badge's sounds.
#include "board/Board.h"

namespace hx {

// Four parameterless handlers each hand one clip to the four-argument PlaySnd inherited from
// HexBoard, reading the board's position and volume at the moment of the call.
void Board::OnAddStarPlaySnd() {
    PlaySnd(addStar, gameObject().Position(), 0.0f, sndVolume);
}

void Board::OnPlayElectricArcSnd() {
    PlaySnd(electricArc, gameObject().Position(), 0.0f, sndVolume);
}

void Board::OnBadgeExchgBtnPlaySndIn() {
    PlaySnd(badgeExchgBtnSndIn, gameObject().Position(), 0.0f, sndVolume);
}

void Board::OnBadgeExchgBtnPlaySndOut() {
    PlaySnd(badgeExchgBtnSndOut, gameObject().Position(), 0.0f, sndVolume);
}

}  // namespace hx
