#pragma once
// The gestures that make the recycled crayons, step by step; the craft's points are window points.

#include "tests/crafts/CraftTestSupport.h"

#include "crafts/Exp_4.h"
#include "crafts/Exp_4Drawings.h"

#include <array>
#include <filesystem>

#include <unistd.h>

namespace activitytest {

inline constexpr std::array<vt::Vec2, 6> kBreakPoints{
    {{109, 415}, {353, 415}, {626, 414}, {96, 200}, {343, 200}, {615, 200}}};
inline constexpr std::array<vt::Vec2, 6> kTraySlots{
    {{804, 351}, {887, 351}, {965, 352}, {810, 231}, {887, 232}, {959, 231}}};
inline constexpr std::array<vt::Vec2, 6> kColorSlots{
    {{126, 385}, {236, 384}, {345, 386}, {129, 214}, {237, 212}, {343, 214}}};
// The new crayon's point is 55 left of the finger.
inline constexpr vt::Vec2 kCrayonGrip{55, 0};

class CrayonsTest : public CraftTest<Exp_4> {
  protected:
    void SetUp() override {
        ActivityTest::SetUp();
        // A folder per process: ctest runs the cases side by side.
        drawings_ = std::filesystem::temp_directory_path() /
                    ("vorlentide_crayons_test_drawings_" + std::to_string(getpid()));
        std::filesystem::remove_all(drawings_);
        crayons::setDrawingsFolder(drawings_);
    }
    void TearDown() override {
        crayons::setDrawingsFolder({});
        ActivityTest::TearDown();
    }

    void makeStep(int phase) override {
        switch (phase) {
        case 0:
            drag({199, 647}, {353, 320});
            testkit::advance(3.1);
            break;
        case 1:
            for (const vt::Vec2 crayon : kBreakPoints) {
                tap(crayon);
                testkit::advance(4.3);
            }
            testkit::advance(0.3);
            break;
        case 2:
            drag({508, 644}, {880, 293});
            testkit::advance(1.1);
            break;
        case 3:
            for (size_t i = 0; i < kBreakPoints.size(); ++i)
                putInTray(i);
            testkit::advance(3.1);
            break;
        case 4:
            tap({951, 137});
            testkit::advance(1.1);
            tap({541, 353});
            testkit::advance(0.6);
            break;
        case 5:
            drag({103, 257}, {528, 339});
            break;
        case 6:
            testkit::advance(20.3); // the countdown and the popup closing
            drag({835, 641}, {754, 300});
            testkit::advance(1.1);
            break;
        default:
            break;
        }
    }
    void putInTray(size_t i) {
        drag(kBreakPoints[i], kTraySlots[i], 12);
        testkit::advance(1.1);
    }
    // Picks new crayon `colour` (1-6) and draws with its point through `points`, then lifts.
    void drawThrough(int colour, const std::vector<vt::Vec2>& points) {
        const vt::Vec2 slot = kColorSlots[static_cast<size_t>(colour - 1)];
        down(slot);
        vt::Vec2 at = slot;
        for (const vt::Vec2 point : points) {
            slide(at, point + kCrayonGrip, 12);
            at = point + kCrayonGrip;
        }
        up(at);
        testkit::advance(1.1);
    }

    std::filesystem::path drawings_;
};

} // namespace activitytest
