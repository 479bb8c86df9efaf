#pragma once
// The showpiece's fixed points, in design units of the activity's own frame.

#include "engine/core/Geometry.h"

#include <array>

namespace showpiece {

inline constexpr vt::Vec2 kFirstHint{146, 566};
inline constexpr vt::Vec2 kTubeSpot{500, 317};
inline constexpr vt::Vec2 kMarkerHome{458, 636};
inline constexpr vt::Vec2 kMarkerHint{446, 567};
inline constexpr vt::Vec2 kMarkerTip{-55, -55};
inline constexpr vt::Vec2 kScissorsHome{322, 666};
inline constexpr vt::Vec2 kScissorsHint{346, 590};
inline constexpr vt::Vec2 kScissorsTip{-60, 70};
inline constexpr vt::Vec2 kBrushHome{833, 650};
inline constexpr vt::Vec2 kBrushHint{768, 532};
inline constexpr vt::Vec2 kBrushTip{-75, -100};
inline constexpr vt::Vec2 kTapeRollHome{591, 589};
inline constexpr vt::Vec2 kTapeRollHint{590, 531};
inline constexpr vt::Vec2 kTapeStripSpot{453, 254};
inline constexpr vt::Vec2 kDecoTapeHome{709, 671};
inline constexpr vt::Vec2 kDecoTapeSpot{506, 216};
inline constexpr vt::Vec2 kGunPanel{923, 638};
inline constexpr vt::Vec2 kGunRest{928, 470};
inline constexpr vt::Vec2 kGunHint{934, 394};
inline constexpr vt::Vec2 kGunNozzle{-100, -60};
inline constexpr vt::Vec2 kRollHint{65, 539};
inline constexpr vt::Vec2 kToyStart{67, 400};
inline constexpr vt::Vec2 kToyWaiting{-300, 400};
inline constexpr vt::Vec2 kToyHint{57, 402};
inline constexpr vt::Vec2 kToyReturnHint{63, 378};

// A ring line: the small hand slides from Start to End; checkpoints 1-5 lie on it.
struct RingLine {
    vt::Vec2 start, end;
    std::array<vt::Vec2, 5> points;
};

inline constexpr std::array<RingLine, 6> kRingLines{{
    {{200, 372}, {187, 246}, {{{227, 375}, {222, 351}, {218, 323}, {217, 298}, {217, 273}}}},
    {{289, 372}, {283, 245}, {{{319, 370}, {316, 340}, {311, 316}, {313, 291}, {314, 262}}}},
    {{379, 373}, {372, 248}, {{{410, 376}, {409, 351}, {407, 321}, {406, 297}, {406, 270}}}},
    {{473, 373}, {463, 242}, {{{505, 377}, {503, 353}, {497, 317}, {498, 288}, {498, 262}}}},
    {{562, 376}, {553, 245}, {{{594, 375}, {594, 353}, {590, 324}, {588, 292}, {592, 260}}}},
    {{655, 374}, {647, 243}, {{{689, 380}, {684, 352}, {681, 319}, {680, 291}, {681, 261}}}},
}};

inline constexpr std::array<vt::Vec2, 6> kGuideLineSpots{
    {{223, 322}, {314, 322}, {407, 322}, {500, 322}, {590, 322}, {683, 322}}};
inline constexpr std::array<vt::Vec2, 6> kCutPieceSpots{
    {{243, 318}, {354, 321}, {443, 323}, {549, 319}, {635, 318}, {756, 320}}};
// The cut rings' pile, top left.
inline constexpr std::array<vt::Vec2, 6> kPileSpots{
    {{47, 640}, {73, 670}, {103, 645}, {128, 670}, {161, 655}, {200, 655}}};

inline constexpr std::array<vt::Vec2, 5> kPaintColumn{
    {{534, 395}, {533, 355}, {536, 320}, {535, 285}, {536, 241}}};
inline constexpr vt::Vec2 kPaintHintEnd{516, 397};
inline constexpr vt::Vec2 kPaintHintStart{513, 241};

// Target of the k-th roll placed, of the gun for joint k (joint 7 is the glue spots), the rolls' row.
inline constexpr std::array<vt::Vec2, 7> kAssemblySlots{
    {{426, 194}, {566, 194}, {366, 304}, {501, 307}, {632, 307}, {428, 425}, {538, 370}}};
inline constexpr std::array<vt::Vec2, 6> kGlueJoints{
    {{502, 193}, {412, 256}, {432, 323}, {569, 310}, {384, 370}, {534, 368}}};
inline constexpr std::array<vt::Vec2, 7> kRollRow{
    {{78, 635}, {216, 635}, {358, 635}, {492, 635}, {629, 635}, {773, 635}, {920, 635}}};
// The toys' glue blobs on the roll bottoms.
inline constexpr std::array<vt::Vec2, 7> kToySpots{
    {{424, 142}, {561, 143}, {365, 256}, {495, 254}, {633, 257}, {410, 374}, {551, 371}}};

} // namespace showpiece
