// What the home feed makes of the shared record-row actions: its rows carry
// the source line, the record detail opened from a row reports its likes
// and comments to the home page's place, and an honour-title item of a dynamic names
// its screen after the row's first item.
#include "home/ZQHomePageViewController.h"

TimelineRowActions::Rules ZQHomePageViewController::rowRules()
{
    TimelineRowActions::Rules rules;
    rules.fromType = RecordOrigin::HomeFeed;
    rules.originLine = true;
    rules.namedTitles = true;
    rules.dynamicsShown = [this] { return segIndex != 0; };
    return rules;
}
