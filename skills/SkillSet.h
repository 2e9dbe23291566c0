#pragma once

#include "board/BoardSkills.h"
#include "runtime/Object.h"

namespace hx {

class BadgeExchg;
class BtnRandDel;
class ElectricPole;
class EnegyBar;
class GameController;

// The skills the main board is played with, held together for it: what the
// board asks (BoardSkills) goes to the energy bar, the removal button, the
// poles, the badge and the game controller. It sits on the board's object;
// the scene sets every reference before the scene wakes, and each lives as
// long as the board.
class SkillSet : public Component, public BoardSkills {
  public:
    EnegyBar* enegyBar = nullptr;
    BtnRandDel* btnRandDel = nullptr;
    ElectricPole* electricPole = nullptr;
    BadgeExchg* clsBadgeExchg = nullptr;
    GameController* gameController = nullptr;

    void Awake() override;

    void AddEnergy(int n) override;
    void ClearEnergy() override;
    bool ReleaseEnergy() override;
    int Energy() const override;
    int EnergyMax() const override;
    void SetEnergy(int n) override;
    void ShowEnergy() override;
    Vec3 EnergyPosition() const override;

    RemovalStock Removal() const override;
    int RemovalMax() const override;
    void InitRemoval(int count, int size, const DateTime& refill) override;
    bool CanSpendRemoval() const override;
    void SpendRemoval() override;

    void ShowPoles(int seconds) override;
    int PolesFullSeconds() const override;

    void InitBadge(int score) override;
    void UpdateBadge(int score) override;

    int Gems() const override;
    void SetGems(int n) override;
    void ShowGems() override;

    bool ModalShown() const override;
};

}  // namespace hx
