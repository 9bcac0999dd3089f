#include "erp/DemoData.h"

namespace erp {
DemoSummary loadDemoData(platform::Connection &) { return {}; }
} // namespace erp
