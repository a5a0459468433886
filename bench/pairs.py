#!/usr/bin/env python3
"""Ratio of medians for every crm-bench pair.

Reads one or more files of crm-bench JSON output (--benchmark_format=json or
--benchmark_out=FILE) and prints, for each pair below, the median time of the
measured benchmark over the median of its baseline, one column per file,
and whether the ratio keeps within the pair's bound. The medians are taken
over the repetitions of each file (the "median" aggregate when the run wrote
one, else the median of the repetition rows).

    bench/pairs.py run1.json [run2.json ...] [--cpu] [--markdown]

Exit status 1 when a pair is over its bound in any file, 2 when a file
cannot be read.
"""

import argparse
import json
import statistics
import sys

# (measured, baseline, bound). A bare pair sets a product path beside the
# library work underneath it; a growth pair sets the larger size beside the
# smaller (10x the work within 12x the time; a page against a history 100x
# as long within 2x). A round trip (read and written back) is set beside the
# library's own round trip, a one-way read beside the library's read; a
# path that writes to the disk beside the same write (its sync waits alike).
BARE = 3.0
PAIRS = [
    ("BM_ColleagueSections", "BM_CollatorSortOnly", BARE),
    ("BM_ContactSections", "BM_ContactCollatorSortOnly", BARE),
    ("BM_ContactFilter", "BM_ContactFoldedContains", BARE),
    ("BM_TraceSortSection", "BM_TraceBareCollatorSort", BARE),
    ("BM_TraceSortSectionShuffled", "BM_TraceBareCollatorSortShuffled", BARE),
    ("BM_PhoneBookLoad2000Entries", "BM_PhoneBookBareIcuTransliteration2000Names", BARE),
    ("BM_PinyinSections", "BM_PinyinBareSort", BARE),
    ("BM_LongChatTextMeasuredDrawnAndPreviewed/0", "BM_BareQTextLayoutOfTheLongChatText/0", BARE),
    ("BM_LongChatTextMeasuredDrawnAndPreviewed/1", "BM_BareQTextLayoutOfTheLongChatText/1", BARE),
    ("BM_LongChatTextMeasuredDrawnAndPreviewed/2", "BM_BareQTextLayoutOfTheLongChatText/2", BARE),
    ("BM_LongChatTextMeasuredDrawnAndPreviewed/3", "BM_BareQTextLayoutOfTheLongChatText/3", BARE),
    ("BM_OneLineLabelOf1MiCharacters", "BM_BareQTextLayoutOfTheOneLineShown", BARE),
    ("BM_ThreeLineLabelOf4MiBText", "BM_BareQTextLayoutOfTheThreeLinesShown", BARE),
    ("BM_UnlimitedLineOf1MiCharacters", "BM_BareQTextLayoutOfTheWholeLine", BARE),
    ("labelDraws", "bareTextLayout", BARE),
    ("faceLabelMeasures", "bareTextLayoutMeasures", BARE),
    ("BM_TimelineItemsPreparedAndMeasured", "BM_BareQTextLayoutOfTheSameTexts", BARE),
    ("BM_DetailLoadTextDataTenPages", "BM_DetailBareQTextLayoutTenPages", BARE),
    ("BM_BriefingDetailChangeModelOf500Comments", "BM_BareQTextLayoutOfTheDetailTexts", BARE),
    ("BM_BriefingPagePreparedAndCardsFilled", "BM_BareQTextLayoutOfTheBriefingTexts", BARE),
    ("BM_HomeFeedOwnLikeOneRow", "BM_HomeFeedBareLikeLine", BARE),
    ("BM_HomeFeedOwnCommentOneRow", "BM_HomeFeedBareCommentLine", BARE),
    ("BM_HomeFeedNotificationRebuild", "BM_HomeFeedBareRebuild", BARE),
    ("BM_PersonalFeedNextPage", "BM_PersonalFeedNextPageBare", BARE),
    ("BM_RegionTreeParseAndMap", "BM_RegionTreeParseOnly", BARE),
    ("BM_RegionTreeReadFromText", "BM_RegionTreeParseOnly", BARE),
    ("BM_CustomerListParsedToKeyValues", "BM_CustomerListParsedByQJsonDocument", BARE),
    ("BM_CustomerListMappedToRecords", "BM_CustomerListParsedByQJsonDocument", BARE),
    ("BM_CustomerListMappedToRecordsAndBack", "BM_CustomerListParsedAndWrittenByQJsonDocument", BARE),
    ("BM_CustomerListMappedFromJson", "BM_CustomerListParsedByQJsonDocument", BARE),
    ("BM_CustomerListMappedFromJsonAndBack", "BM_CustomerListParsedAndWrittenByQJsonDocument", BARE),
    ("BM_CustomerListReadFromText", "BM_CustomerListParsedByQJsonDocument", BARE),
    ("BM_CustomerListReadFromTextAndBack", "BM_CustomerListParsedAndWrittenByQJsonDocument", BARE),
    ("BM_CachedCustomerPageAnswer", "BM_CachedCustomerPageBareReadAndParse", BARE),
    ("BM_CrmReplyToRecords", "BM_CrmReplyParse", BARE),
    ("BM_HistoryReplyToMessageRecords", "BM_HistoryReplyJsonOnly", BARE),
    ("BM_CentreMessageNotice", "BM_DBUtilNoticeRowWrittenAndListRead", BARE),
    ("BM_DealFilterIgnoringCaseAndDiacritics", "BM_DealFilterWithBareContains", BARE),
    ("BM_FilterCustomersIgnoringCaseAndDiacritics", "BM_FilterCustomersWithBareContains", BARE),
    ("BM_InviteContactsRead", "BM_InviteContactsBareDigitsAndSort", BARE),
    ("BM_InviteContactsSearch", "BM_InviteContactsBareContains", BARE),
    ("BM_DBUtilSaveUsers", "BM_BareSqliteSaveUsers", BARE),
    ("BM_DBUtilLoadUsersByZoneId", "BM_BareSqliteLoadUsers", BARE),
    ("BM_RebuildAndDrawCustomerPins", "BM_DrawPinImagesWithPlainPainter", BARE),
    ("BM_ComposerNinePhotosCompressedAndWritten", "BM_ComposerNinePhotosBareJpeg", BARE),
    ("BM_LibraryThumbnails", "BM_ScaledDecodingWithQImageReader", BARE),
    ("BM_ConverterSixtySecondsStereo", "BM_BareLameSameSamples", BARE),
    ("BM_TableBuild", "BM_ListViewBuild", BARE),
    ("BM_TableScrollFrame", "BM_ListViewScrollFrame", BARE),
] + [
    (f"BM_RedactLongLine/shape:{shape}/MB:{mb}", f"BM_RedactLongLine/shape:0/MB:{mb}", BARE)
    for shape in range(1, 7)
    for mb in (1, 2)
] + [
    (f"RichText_{name}/hostile/10000", f"RichText_{name}/ordinary/10000", BARE)
    for name in ("AtProcessor", "Emoji", "FaceProcessor", "Mention", "PlainAddress", "ShortLink",
                 "TextProcessor", "Topic", "TopicProcessor", "URLProcessor")
] + [
    ("BM_DBUtilSaveMessagePage/100000", "BM_DBUtilSaveMessagePage/1000", 2.0),
    ("BM_DBUtilLoadMessagePage/100000", "BM_DBUtilLoadMessagePage/1000", 2.0),
    ("BM_ChatScrolledBackToItsStart/4160", "BM_ChatScrolledBackToItsStart/416", 12.0),
    ("BM_HomeFeedPagedToTheEnd/100", "BM_HomeFeedPagedToTheEnd/10", 12.0),
    ("BM_HomeFeedPagedToTheEnd/100", "BM_HomeFeedPagedToTheEndBare/100", BARE),
    ("BM_CustomerPinsOnANewMap/8000", "BM_CustomerPinsOnANewMap/800", 12.0),
    ("BM_BriefingCardRefilledWithComments/100", "BM_BriefingCardRefilledWithComments/10", 12.0),
    ("BM_PersonalFeedPagedToTheEnd/100", "BM_PersonalFeedPagedToTheEnd/10", 12.0),
    ("BM_RecordRowRefilledWithComments/100", "BM_RecordRowRefilledWithComments/10", 12.0),
] + [
    # The demo service's replies with 50,000 acts beside the same with 10,000
    # (bench_demo_service.cpp): a page within 1.5x, the start (replaying 5x
    # the journal) within 6x. The 50,000-act runs are there only when
    # CRM_BENCH_DEMO_LARGE is set (building that store takes a while); a run
    # without them shows these pairs as "-" (ASKED_FOR below).
    (f"BM_Demo{name}/50000/real_time", f"BM_Demo{name}/10000/real_time", 1.5)
    for name in ("HomeDashboard", "HomeDynamics", "OwnDynamics", "ProfileWithHonours", "CustomerRecordsTab",
                 "HomeRecordsFeedFirstPage", "ChatSend")
] + [
    ("BM_DemoStartReplayingJournal/50000/real_time", "BM_DemoStartReplayingJournal/10000/real_time", 6.0),
]

# Measured sides a run has only when asked for: their absence is no failure.
ASKED_FOR = {measured for measured, _, _ in PAIRS if measured.startswith("BM_Demo") and "/50000/" in measured}

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def medians(path, field):
    """Benchmark name -> median time in nanoseconds, from one JSON file."""
    with open(path, encoding="utf-8") as stream:
        report = json.load(stream)
    runs, aggregated, failed = {}, {}, set()
    for row in report.get("benchmarks", []):
        name = row.get("run_name", row["name"])
        if row.get("error_occurred") or row.get("skipped"):
            failed.add(name)
            continue
        if row.get("run_type") == "aggregate":
            if row.get("aggregate_name") == "median":
                aggregated[name] = row[field] * UNIT_NS[row.get("time_unit", "ns")]
        else:
            runs.setdefault(name, []).append(row[field] * UNIT_NS[row.get("time_unit", "ns")])
    result = {name: statistics.median(values) for name, values in runs.items()}
    result.update(aggregated)
    for name in failed:
        result[name] = None
    return result


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+", help="crm-bench JSON output")
    parser.add_argument("--cpu", action="store_true", help="CPU time instead of wall time")
    parser.add_argument("--markdown", action="store_true", help="a Markdown table")
    args = parser.parse_args()
    field = "cpu_time" if args.cpu else "real_time"
    try:
        runs = [medians(path, field) for path in args.files]
    except (OSError, ValueError, KeyError) as error:
        print(f"pairs.py: {error}", file=sys.stderr)
        return 2

    over = False
    rows = []
    for measured, baseline, bound in PAIRS:
        cells, ratios = [], []
        for run in runs:
            if measured not in run and (baseline not in run or measured in ASKED_FOR):
                cells.append("-")
            elif run.get(measured) is None or run.get(baseline) is None:
                cells.append("failed" if measured in run or baseline in run else "missing")
                over = True
            else:
                ratio = run[measured] / run[baseline]
                ratios.append(ratio)
                cells.append(f"{ratio:.2f}x")
        verdict = ""
        if ratios:
            verdict = "ok" if max(ratios) <= bound else "OVER"
            over = over or verdict == "OVER"
        if any(cell != "-" for cell in cells):
            rows.append((f"{measured} / {baseline}", cells, f"{bound:g}x", verdict))

    headers = ["pair"] + [f"run {i + 1}" for i in range(len(runs))] + ["bound", ""]
    table = [[pair, *cells, bound, verdict] for pair, cells, bound, verdict in rows]
    if args.markdown:
        print("| " + " | ".join(headers) + " |")
        print("|" + "---|" * len(headers))
        for row in table:
            print("| " + " | ".join(row) + " |")
    else:
        widths = [max(len(str(row[i])) for row in [headers] + table) for i in range(len(headers))]
        for row in [headers] + table:
            print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
