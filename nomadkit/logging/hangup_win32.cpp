#include "nomadkit/logging/hangup.h"

namespace nomadkit::logging {

// Console control events (Ctrl+C, Ctrl+Break, close, logoff, shutdown) never
// arrive as a hang-up, so no hang-up is ever delivered here.
bool HangupDelivered() { return false; }

void SubscribeHangup(std::shared_ptr<HangupQueue>) {}

}  // namespace nomadkit::logging
