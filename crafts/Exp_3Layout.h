#pragma once
// Where the soccer ground's pieces lie, in the activity's design frame.

#include "activity/StepRow.h"

#include <array>
#include <vector>

namespace soccer {

inline constexpr vt::Vec2 kCloseBoxHome{149, 650};
inline constexpr vt::Vec2 kTapeHome{320, 588};
inline constexpr vt::Vec2 kBallHome{474, 582};
inline constexpr vt::Vec2 kGreenPaperHome{742, 665};
inline constexpr vt::Vec2 kGlueGunHome{920, 645};
inline constexpr vt::Vec2 kBoxCentre{526, 267};
inline constexpr vt::Vec2 kPopupCentre{533, 413};
inline constexpr vt::Vec2 kScissorsHome{78, 396};
// The point of Ex1_Scissor_1.png held at the finger: the blade tips are 80 left of and 30 above the
// picture's centre, so turned by 50° they come 100 above this point. Anchor units of 176 × 124.
inline constexpr vt::Vec2 kScissorsGrip{0.4807f, 0.2234f};

inline constexpr std::array<vt::Vec2, 2> kTapeSpots{{{523, 424}, {523, 115}}};
inline constexpr std::array<vt::Vec2, 4> kGlueDots{{{251, 328}, {251, 197}, {786, 328}, {790, 197}}};
inline constexpr std::array<vt::Vec2, 4> kGlueRingSpots{{{251, 330}, {251, 200}, {786, 327}, {790, 199}}};
inline constexpr std::array<vt::Vec2, 2> kGoalHomes{{{137, 651}, {345, 644}}};
// Where a goal lets go of the finger: not its place in the panel.
inline constexpr std::array<vt::Vec2, 2> kGoalReturns{{{102, 652}, {313, 639}}};
inline constexpr std::array<vt::Vec2, 2> kGoalTargets{{{243, 268}, {783, 262}}};

inline constexpr std::array<vt::Vec2, 5> kStripSpots{
    {{258, 402}, {377, 402}, {549, 402}, {716, 402}, {833, 402}}};
inline constexpr vt::Vec2 kStripGone{1353, 630};
inline constexpr std::array<vt::Vec2, 5> kPieceSpots{
    {{30, 640}, {31, 652}, {98, 650}, {138, 653}, {210, 641}}};
// Every strip let go on the way goes to the same pile.
inline constexpr vt::Vec2 kPiecePile{98, 650};
inline constexpr std::array<vt::Vec2, 5> kSlotSpots{
    {{231, 269}, {343, 267}, {515, 271}, {680, 268}, {798, 269}}};

inline constexpr std::array<vt::Vec2, 2> kStrawShadowSpots{{{348, 338}, {715, 338}}};
inline constexpr std::array<vt::Vec2, 4> kStrawHomes{{{257, 572}, {442, 571}, {626, 584}, {795, 563}}};
inline constexpr std::array<vt::Vec2, 4> kStrawJoinSpots{{{327, 337}, {370, 337}, {692, 337}, {737, 337}}};

// The cut line drawn on each strip (checkpoints 1 to 6).
inline const std::array<std::vector<vt::Vec2>, 5> kCutLines{{
    {{218, 448}, {221, 368}, {243, 329}, {262, 376}, {263, 438}, {242, 478}},
    {{359, 521}, {359, 423}, {357, 335}, {358, 280}, {403, 364}, {402, 447}},
    {{551, 528}, {552, 403}, {553, 284}, {484, 406}, {622, 405}, {551, 333}},
    {{740, 513}, {740, 407}, {740, 295}, {702, 357}, {693, 437}, {741, 474}},
    {{839, 452}, {837, 373}, {858, 330}, {874, 384}, {872, 458}, {855, 475}},
}};

// The scissors cut 100 above the finger; the first seven checkpoints count, any of the ten arms the line.
inline const StrokeStep kCutStroke{.tipOffset = {0, 100}, .threshold = 6, .passCount = 7};

inline constexpr vt::Vec2 kFlickHandStart{626, 357};

} // namespace soccer
