#pragma once

namespace veltaro::test {

// Points DISPLAY at the virtual display CTest handed this test, when it handed one: the test
// session starts one display per parallel job, so windows of tests running side by side never
// take each other's keyboard focus. Without an allocation (a test run by hand) DISPLAY stays as
// it is. Call before the toolkit opens the display; later calls do nothing.
void useAllocatedDisplay();

}  // namespace veltaro::test
