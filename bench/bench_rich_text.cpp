// Every rich-text pattern over a crafted (hostile) text of 2,500, 5,000 and
// 10,000 characters, next to an ordinary chat text of the same length in the
// same run. The times must grow linearly with the length (the reported
// complexity is "N" for both).
#include "toolkit/richtext/NSMutableAttributedStringRichText.h"
#include "toolkit/richtext/RichTextPattern.h"
#include "toolkit/richtext/RichTextProcessors.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunEmoji.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/richtext/VKRichTextRunTopic.h"
#include "toolkit/richtext/VKRichTextRunURL.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace {

// `piece` repeated to `length` characters.
QString repeated(const QString& piece, int length)
{
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

QString ordinary(int length)
{
    return repeated(QStringLiteral("@1024@@林经理 明天上午十点拜访客户，资料见 http://crm.example.com/a?id=7 #周报# 好的[微笑] "),
                    length);
}

// Texts that make a pattern work hard: schemes and "www." inside one long
// host that never gets a domain ending (each would read the host to its
// end), long runs of blanks, a long address path (the repeated path group of
// the first address patterns), mentions and topics that never close,
// brackets that never close.
QString hostileAddresses(int length)
{
    const int quarter = length / 4;
    return repeated(QStringLiteral("http.-"), quarter) + QStringLiteral("!") + repeated(QStringLiteral(" "), quarter) +
           QStringLiteral("x.b") + repeated(QStringLiteral("www.-"), quarter) + QStringLiteral("http://a.bc/") +
           repeated(QStringLiteral("a/."), quarter - 20) + QStringLiteral("!");
}
QString hostileMentions(int length) { return QStringLiteral("@") + repeated(QStringLiteral("1"), length / 2) + repeated(QStringLiteral("@1@@a"), length / 2); }
QString hostileTopics(int length) { return QStringLiteral("#") + repeated(QStringLiteral("a"), length / 2) + repeated(QStringLiteral("# #"), length / 2); }
QString hostileFaces(int length) { return repeated(QStringLiteral("[蛋糕"), length / 2) + repeated(QStringLiteral("["), length / 2); }

using Work = std::function<void(NSMutableAttributedString&)>;

void run(benchmark::State& state, const std::function<QString(int)>& makeText, const Work& work)
{
    const QString text = makeText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NSMutableAttributedString string(text);
        work(string);
        benchmark::DoNotOptimize(string.length());
    }
    state.SetComplexityN(state.range(0));
}

void registerPair(const char* name, const std::function<QString(int)>& hostile, const Work& work)
{
    for (const auto& [kind, make] : {std::pair{"hostile", hostile}, std::pair{"ordinary", std::function<QString(int)>(ordinary)}}) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + kind).c_str(),
                                     [make = make, work](benchmark::State& state) { run(state, make, work); })
            ->Arg(2500)
            ->Arg(5000)
            ->Arg(10000)
            ->Complexity(benchmark::oN)
            ->Unit(benchmark::kMicrosecond);
    }
}

Work processor(ProcessorPtr p)
{
    return [p](NSMutableAttributedString& s) { NSMutableAttributedStringRichText::processors(s, {p}); };
}

const bool kRegistered = [] {
    registerPair("RichText_PlainAddress", hostileAddresses,
                 [](NSMutableAttributedString& s) { VKRichTextRunURL::runsForAttributedString(s, Qt::white); });
    registerPair("RichText_ShortLink", hostileAddresses,
                 [](NSMutableAttributedString& s) { VKRichTextRunShortURL::runsForAttributedString(s); });
    registerPair("RichText_Mention", hostileMentions,
                 [](NSMutableAttributedString& s) { VKRichTextRunAt::runsForAttributedString(s, Qt::white); });
    registerPair("RichText_Topic", hostileTopics,
                 [](NSMutableAttributedString& s) { VKRichTextRunTopic::runsForAttributedString(s, Qt::white); });
    registerPair("RichText_Emoji", hostileFaces,
                 [](NSMutableAttributedString& s) { VKRichTextRunEmoji::runsForAttributedString(s); });
    registerPair("RichText_URLProcessor", hostileAddresses, processor(std::make_shared<URLProcessor>()));
    registerPair("RichText_AtProcessor", hostileMentions, processor(std::make_shared<AtProcessor>()));
    registerPair("RichText_TopicProcessor", hostileTopics, processor(std::make_shared<TopicProcessor>()));
    registerPair("RichText_TextProcessor", hostileTopics, processor(std::make_shared<TextProcessor>()));
    registerPair("RichText_FaceProcessor", hostileFaces, processor(std::make_shared<FaceProcessor>()));
    return true;
}();

} // namespace
