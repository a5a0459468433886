// Redacting a 1 MB log line: lines crafted against each text form the
// redactor reads (unclosed JSON members, runs of backslashes, descriptions
// and printed maps that never end, many pairs) beside plain text of the same
// length. A redaction that is linear keeps every crafted line within a small
// factor of the plain one.
#include "foundation/DebugLog.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kLineLength = 1 << 20;

QString filled(const QString& unit)
{
    QString line = unit.repeated(kLineLength / unit.size() + 1);
    line.truncate(kLineLength);
    return line;
}

enum Shape { kPlain, kUnclosedMembers, kBackslashes, kDescriptions, kPrintedMaps, kPairs, kNestedStrings };

QString craftedLine(int shape)
{
    switch (shape) {
    case kUnclosedMembers:
        return filled(QStringLiteral("\"k\":\""));
    case kBackslashes:
        return filled(QStringLiteral("\\")) + QStringLiteral("\"k\":1");
    case kDescriptions:
        return filled(QStringLiteral("a = b "));
    case kPrintedMaps:
        return filled(QStringLiteral("(\"k\", QVariant(QString, "));
    case kPairs:
        return filled(QStringLiteral("a=b&"));
    case kNestedStrings:
        return filled(QStringLiteral("{\"a\":\"{\\\"b\\\":\\\"{\\\\\\\"c\\\\\\\":\\\\\\\""));
    default:
        return filled(QStringLiteral("customer list page loaded in 12 ms "));
    }
}

void BM_RedactOneMegabyteLine(benchmark::State& state)
{
    const QString line = craftedLine(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(DebugLog::redact(line));
    state.SetBytesProcessed(int64_t(state.iterations()) * line.size() * 2);
}

} // namespace

BENCHMARK(BM_RedactOneMegabyteLine)
    ->ArgName("shape")
    ->DenseRange(kPlain, kNestedStrings)
    ->Unit(benchmark::kMillisecond);
