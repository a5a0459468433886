// The walk of test_demo_walk.cpp compiled once more, over the copy of the
// demo service built with rules broken on purpose (demo/service/DemoBreaks.h,
// its --break option): from a fixed seed, the walk finds something for
// every break. Its own tests are left out of this program.
#define CRM_DEMO_WALK_BREAKS
#include "test_demo_walk.cpp"

#include "DemoBreaks.h"

namespace demo_walk {

// The walk over the service's copy with one rule broken on purpose: it
// finds something for every break, from a fixed seed.
class DemoWalkBreaks : public DemoWalk, public ::testing::WithParamInterface<DemoBreak> {};

TEST_P(DemoWalkBreaks, TheWalkFindsTheBreak)
{
    seed = 20261217;
    random.seed(seed);
    steps = 300;
    breakName = QString::fromLatin1(demoBreakName(GetParam()));
    const QStringList met = findings(QTime(23, 10));
    ASSERT_FALSE(met.isEmpty()) << "the walk found nothing with the service broken by " << qPrintable(breakName) << "; " << where();
    std::printf("%s: found %s\n", qPrintable(breakName), qPrintable(met.first().left(600)));
}

INSTANTIATE_TEST_SUITE_P(Breaks, DemoWalkBreaks,
                         ::testing::Values(DemoBreak::WonDealUndone, DemoBreak::SaveDropsUnsent, DemoBreak::ReadPastChart,
                                           DemoBreak::WritePastChart, DemoBreak::ForeignListed, DemoBreak::CommentNotKept,
                                           DemoBreak::SubordinateOffHome, DemoBreak::CommentNoticeUnmade,
                                           DemoBreak::VoidedStillCounted, DemoBreak::RenameMissesRows));

} // namespace demo_walk
