/*
 * Forwards each pointer phase to the one OneFinger along with `out`; Down alone passes the time,
 * and Cancel and Leave pass neither time nor position.
 */
#include "engine/platform/WebPointer.h"

namespace vt {

void WebPointer::handle(Phase phase, int pointerId, Vec2 at, double seconds, std::vector<FingerEvent>& out) {
    switch (phase) {
    case Phase::Down:
        finger_.down(pointerId, at, seconds, out);
        break;
    case Phase::Move:
        finger_.move(pointerId, at, out);
        break;
    case Phase::Up:
        finger_.up(pointerId, at, out);
        break;
    case Phase::Cancel:
    case Phase::Leave:
        finger_.cancel(pointerId, out);
        break;
    }
}

} // namespace vt
