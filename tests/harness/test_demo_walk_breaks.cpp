// The walk of walk/DemoWalkTest.h once more, over the copy of the demo
// service built with rules broken on purpose (demo/service/DemoBreaks.h,
// its --break option): from a fixed seed, the walk finds something for
// every break.
#include "DemoBreaks.h"
#include "walk/DemoWalkTest.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdio>
#include <gtest/gtest.h>

namespace demo_walk {

// The walk over the service's copy with one rule broken on purpose: it
// finds something for every break, from a fixed seed.
class DemoWalkBreaks : public DemoWalk, public ::testing::WithParamInterface<DemoBreak> {
protected:
    // The copy with breaks in place of the service, started as
    // DemoService::start() starts the service, with the rule it breaks.
    bool startService(const QStringList& more) override
    {
        return service.start(QStringLiteral(CRM_DEMO_SERVICE_BREAKS_PATH),
                             QStringList{QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"), QStringLiteral("300")}
                                 + more + QStringList{QStringLiteral("--break"), breakName});
    }

    QString breakName; // the rule the service's copy breaks
};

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
