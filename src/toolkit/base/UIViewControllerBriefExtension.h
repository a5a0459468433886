#pragma once

#include <functional>

class UIViewController;

// Coming back to the main thread from a screen. The block is queued (it never
// runs inside the call) and is dropped when the screen is destroyed first.
namespace UIViewControllerBriefExtension {

void executeUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block);
// Runs the block `delay` seconds after the call.
void executeUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block, double delay);
// The same with a delay of one second.
void executeDefaultDelayUpdateUIOnMainThread(UIViewController* controller, std::function<void()> block);

} // namespace UIViewControllerBriefExtension
