#pragma once
// Hands the screens the activity of every project that has its craft.

namespace crafts {

void registerAll();

} // namespace crafts
