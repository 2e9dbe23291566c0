#pragma once

// A game of the rules alone, without a scene: set up, played action by
// action, its events at hand.

#include "rules/Rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>
#include <variant>
#include <vector>

namespace hx::test {

// 2024-05-17 09:30:00 on the device's clock.
inline DateTime Noon() {
    DateTime d;
    DateTime::FromParts(2024, 5, 17, 9, 30, 0, 0, d);
    d.kind = DateTime::Kind::Local;
    return d;
}

class RulesGame {
  public:
    explicit RulesGame(int cols = 5, int rows = 8, std::uint64_t seed = 7)
        : RulesGame(RulesConfig::MainBoard(cols, rows), seed) {}
    RulesGame(const RulesConfig& cfg, std::uint64_t seed) : cfg(cfg), s(EmptyGame(cfg, seed)) {}

    // A running game on an empty board whose preview row holds `row`, its
    // counters as a new game leaves them.
    static RulesGame Quiet(int cols, int rows, std::vector<int> row = {2, 3, 2},
                           std::uint64_t seed = 7) {
        RulesGame g(cols, rows, seed);
        g.Do(act::NewGame{});
        g.Do(act::Elapse{1.0});
        g.Do(act::ClearBoard{});
        g.Do(act::SetPreview{std::move(row)});
        g.events.clear();
        return g;
    }

    const Outcome& Do(const Action& a) {
        last = Apply(cfg, s, ui, a, now);
        s = last.state;
        ui = last.ui;
        events.insert(events.end(), last.events.begin(), last.events.end());
        return last;
    }
    void Tap(int cell) { Do(act::Tap{cell}); }
    void Move(int from, int to) {
        Tap(from);
        Tap(to);
    }
    void Place(std::initializer_list<std::pair<int, int>> blocks) {
        for (auto [cell, value] : blocks) {
            ASSERT_EQ(s.cells[static_cast<std::size_t>(cell)], 0) << "cell " << cell;
            Do(act::Place{cell, value});
        }
    }
    int At(int cell) const { return s.cells[static_cast<std::size_t>(cell)]; }
    int Count() const {
        int n = 0;
        for (int v : s.cells) n += v != 0 ? 1 : 0;
        return n;
    }
    // Fills every free cell not in `except` with values from 10 up that no
    // neighbour holds, so that nothing there can merge.
    void FillApart(const std::vector<int>& except = {}) {
        for (int k = 0; k < cfg.Cells(); ++k) {
            if (At(k) != 0 || std::find(except.begin(), except.end(), k) != except.end()) continue;
            int v = 10;
            auto taken = [&](int c) {
                for (int n : Neighbours(cfg, k)) {
                    if (At(n) == c) return true;
                }
                return false;
            };
            while (taken(v)) ++v;
            Do(act::Place{k, v});
        }
    }
    // The events of type E since the last clear, in order.
    template <class E>
    std::vector<E> All() const {
        std::vector<E> out;
        for (const Event& e : events) {
            if (const E* x = std::get_if<E>(&e)) out.push_back(*x);
        }
        return out;
    }

    RulesConfig cfg;
    GameState s;
    UiState ui;
    DateTime now = Noon();
    Outcome last;
    std::vector<Event> events;
};

// One random player's action on `g`: mostly moves, now and then a skill.
inline Action RandomAction(const RulesGame& g, std::mt19937_64& rnd) {
    const int n = g.cfg.Cells();
    auto pick = [&rnd](int k) {
        return k > 0 ? static_cast<int>(rnd() % static_cast<unsigned>(k)) : 0;
    };
    const int r = pick(100);
    if (r < 70) {
        // a filled cell, then most often a free one
        std::vector<int> filled, free;
        for (int k = 0; k < n; ++k) (g.At(k) != 0 ? filled : free).push_back(k);
        if (g.ui.selected < 0 && !filled.empty())
            return act::Tap{
                filled[static_cast<std::size_t>(pick(static_cast<int>(filled.size())))]};
        if (!free.empty() && pick(4) != 0)
            return act::Tap{free[static_cast<std::size_t>(pick(static_cast<int>(free.size())))]};
        return act::Tap{pick(n)};
    }
    if (r < 76) return act::AddEnergy{1 + pick(4)};
    if (r < 81) return act::Strike{pick(n)};
    if (r < 85) return act::PressRemoval{};
    if (r < 90) return act::Elapse{static_cast<double>(pick(400))};
    if (r < 92) return act::NewGame{};
    if (r < 94) return act::ChangeMode{};
    if (r < 96) return act::SetCharge{g.cfg.polesFullSeconds};
    return act::SetScore{g.s.score + 200000};
}

}  // namespace hx::test
