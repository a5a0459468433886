// Redacting a 1 MB and a 2 MB log line: lines crafted against each text form
// the redactor reads (unclosed JSON members, runs of backslashes, descriptions
// and printed maps that never end, many pairs) beside plain text of the same
// length. A redaction that is linear keeps every crafted line within a small
// factor of the plain one, and takes twice as long at twice the length.
#include "foundation/DebugLog.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kMegabyte = 1 << 20;

QString filled(const QString& unit, qsizetype length)
{
    QString line = unit.repeated(length / unit.size() + 1);
    line.truncate(length);
    return line;
}

enum Shape { kPlain, kUnclosedMembers, kBackslashes, kDescriptions, kPrintedMaps, kPairs, kNestedStrings };

QString craftedLine(int shape, qsizetype length)
{
    switch (shape) {
    case kUnclosedMembers:
        return filled(QStringLiteral("\"k\":\""), length);
    case kBackslashes:
        return filled(QStringLiteral("\\"), length) + QStringLiteral("\"k\":1");
    case kDescriptions:
        return filled(QStringLiteral("a = b "), length);
    case kPrintedMaps:
        return filled(QStringLiteral("(\"k\", QVariant(QString, "), length);
    case kPairs:
        return filled(QStringLiteral("a=b&"), length);
    case kNestedStrings:
        return filled(QStringLiteral("{\"a\":\"{\\\"b\\\":\\\"{\\\\\\\"c\\\\\\\":\\\\\\\""), length);
    default:
        return filled(QStringLiteral("customer list page loaded in 12 ms "), length);
    }
}

// Arguments: the shape, then the length in megabytes.
void BM_RedactLongLine(benchmark::State& state)
{
    const QString line = craftedLine(int(state.range(0)), state.range(1) * kMegabyte);
    for (auto _ : state)
        benchmark::DoNotOptimize(DebugLog::redact(line));
    state.SetBytesProcessed(int64_t(state.iterations()) * line.size() * 2);
}

} // namespace

BENCHMARK(BM_RedactLongLine)
    ->ArgNames({"shape", "MB"})
    ->ArgsProduct({benchmark::CreateDenseRange(kPlain, kNestedStrings, 1), {1, 2}})
    ->Unit(benchmark::kMillisecond);
