#include "nomadkit/logging/hangup.h"

namespace nomadkit::logging {

// Console control events (Ctrl+C, Ctrl+Break, close, logoff, shutdown) never
// arrive as a hang-up, so no hang-up is ever delivered here.
bool HangupDelivered() { return false; }

HangupSubscription SubscribeHangup(std::shared_ptr<HangupQueue>) { return {}; }

void HangupSubscription::Unsubscribe::operator()(HangupQueue*) const {}

}  // namespace nomadkit::logging
