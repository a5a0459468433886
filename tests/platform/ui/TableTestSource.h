/*
 * Feeds a table from plain string lists and logs what the table asks and reports, so a test can
 * check both the answers and their order. A test fills `sections` and the optional callbacks,
 * hands the object to a table as data source and delegate, then reads `calls`, `made` and
 * `scrolls`. An unset callback falls back to the base class or to a fixed default, so a test
 * states only what it cares about. `sections` is live state: a committed delete changes it, and
 * later row counts and cells follow.
 */
#pragma once

#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <QObject>
#include <QStringList>
#include <functional>

// A table's data source and delegate for tests: rows are texts per section,
// and every call the table makes is written to `calls` ("rows 1",
// "didSelect 0,2", ...). Cells are dequeued under "cell"; `made` counts the
// cells it had to create.
class TableTestSource : public QObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // The outer index is the section and the inner one the row. Once a table has been loaded, a
    // test that changes this list must also tell the table, as nothing here does so except
    // commitEditingStyle.
    QList<QStringList> sections;
    QStringList headerTitles;
    QStringList footerTitles;
    QStringList indexTitles;
    // Grows until the test clears it. Clear it after the first layout to see only the calls that a
    // later action causes.
    QStringList calls;
    UITableViewCell::CellStyle cellStyle = UITableViewCell::CellStyle::Default;
    // This and the callbacks below may stay empty. Each is tested before it is called, because
    // calling an empty std::function throws.
    std::function<double(const IndexPath&)> rowHeight;
    std::function<double(int)> headerHeight;
    std::function<UIView*(int)> headerView;
    std::function<double(int)> footerHeight;
    std::function<UIView*(int)> footerView;
    std::function<void(UITableViewCell*, const IndexPath&)> willDisplay;
    std::function<std::optional<IndexPath>(const IndexPath&)> willSelect;
    std::function<bool(const IndexPath&)> editable;
    std::function<int(const QString&, int)> sectionForIndexTitle;
    QString deleteTitle;
    bool highlightable = true;
    bool deleteOnCommit = true;
    int made = 0;

    // Gives the form used in the log: section 0, row 2 becomes "0,2".
    static QString path(const IndexPath& p) { return QStringLiteral("%1,%2").arg(p.section).arg(p.row); }
    // Only the calls starting with `prefix`.
    QStringList callsStartingWith(const QString& prefix) const
    {
        // Keeps the order of `calls`. The match is by plain prefix, so "height" finds "height 0,1"
        // but not "headerHeight 0", while "rows 1" would also find "rows 10".
        QStringList result;
        for (const QString& c : calls) {
            if (c.startsWith(prefix))
                result.append(c);
        }
        return result;
    }
    // One section of `count` rows named "<prefix><row>".
    static QStringList rows(int count, const QString& prefix = QStringLiteral("行"))
    {
        // With count 3 and prefix "a" this gives a0, a1, a2. A count of zero or less gives an
        // empty section.
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(prefix + QString::number(i));
        return list;
    }

    int numberOfSectionsInTableView(UITableView*) override
    {
        calls << QStringLiteral("sections");
        return int(sections.size());
    }
    int numberOfRowsInSection(UITableView*, int section) override
    {
        calls << QStringLiteral("rows %1").arg(section);
        // value() answers an unknown section with an empty list, so the count is 0 rather than an
        // index failure.
        return int(sections.value(section).size());
    }
    UITableViewCell* cellForRowAtIndexPath(UITableView* table, const IndexPath& p) override
    {
        // Logged before the dequeue, so the entry appears for reused and new cells alike. Compare
        // it with `made` to see how many requests were met by reuse.
        calls << QStringLiteral("cell ") + path(p);
        UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
        if (!cell) {
            cell = new UITableViewCell(cellStyle, QStringLiteral("cell"));
            ++made;
        }
        // The text is set on reused cells too, otherwise a recycled cell would still show its
        // former row. The path must lie inside `sections`, as operator[] does not check it the way
        // value() does above.
        cell->textLabel()->setText(sections[p.section][p.row]);
        return cell;
    }
    // Titles may be fewer than sections. A section beyond the end of the list gets a null string.
    // The footer titles work the same way.
    QString titleForHeaderInSection(UITableView*, int section) override { return headerTitles.value(section); }
    QString titleForFooterInSection(UITableView*, int section) override { return footerTitles.value(section); }
    QStringList sectionIndexTitlesForTableView(UITableView*) override
    {
        calls << QStringLiteral("indexTitles");
        return indexTitles;
    }
    int sectionForSectionIndexTitle(UITableView* table, const QString& title, int index) override
    {
        calls << QStringLiteral("indexTitle %1 %2").arg(title).arg(index);
        // The base method is named with its class, which calls it directly. An unqualified call
        // would come back to this override without end.
        return sectionForIndexTitle ? sectionForIndexTitle(title, index)
                                    : UITableViewDataSource::sectionForSectionIndexTitle(table, title, index);
    }
    // Rows are not editable unless a test sets `editable`, so editing has to be asked for.
    bool canEditRowAtIndexPath(UITableView*, const IndexPath& p) override { return editable && editable(p); }
    void commitEditingStyle(UITableView* table, UITableViewCell::EditingStyle style, const IndexPath& p) override
    {
        calls << QStringLiteral("commit %1 %2").arg(int(style)).arg(path(p));
        // The row leaves `sections` before the table is told, so a row count asked for during the
        // deletion is already the new one. With rows a, b, c, a delete at 0,1 leaves a, c and a
        // count of 2. Setting `deleteOnCommit` to false logs the commit and leaves both data and
        // table alone.
        if (deleteOnCommit && style == UITableViewCell::EditingStyle::Delete) {
            sections[p.section].removeAt(p.row);
            table->deleteRowsAtIndexPaths({p}, UITableView::RowAnimation::Fade);
        }
    }

    double heightForRowAtIndexPath(UITableView* table, const IndexPath& p) override
    {
        calls << QStringLiteral("height ") + path(p);
        return rowHeight ? rowHeight(p) : UITableViewDelegate::heightForRowAtIndexPath(table, p);
    }
    double heightForHeaderInSection(UITableView* table, int section) override
    {
        calls << QStringLiteral("headerHeight %1").arg(section);
        return headerHeight ? headerHeight(section) : UITableViewDelegate::heightForHeaderInSection(table, section);
    }
    UIView* viewForHeaderInSection(UITableView*, int section) override
    {
        // No view is offered by default. Unlike the height questions, this one leaves no entry in
        // `calls`.
        return headerView ? headerView(section) : nullptr;
    }
    double heightForFooterInSection(UITableView* table, int section) override
    {
        return footerHeight ? footerHeight(section)
                            : UITableViewDelegate::heightForFooterInSection(table, section);
    }
    UIView* viewForFooterInSection(UITableView*, int section) override
    {
        return footerView ? footerView(section) : nullptr;
    }
    void willDisplayCell(UITableView*, UITableViewCell* cell, const IndexPath& p) override
    {
        // Logged before the callback runs, so anything the callback sets off in the table appears
        // after this entry.
        calls << QStringLiteral("willDisplay ") + path(p);
        if (willDisplay)
            willDisplay(cell, p);
    }
    bool shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&) override { return highlightable; }
    void didHighlightRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("highlight ") + path(p);
    }
    void didUnhighlightRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("unhighlight ") + path(p);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("willSelect ") + path(p);
        // By default the row asked about is accepted. A callback may return another path or
        // nullopt, but the log entry still names the row the table asked about.
        return willSelect ? willSelect(p) : std::optional<IndexPath>(p);
    }
    std::optional<IndexPath> willDeselectRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("willDeselect ") + path(p);
        // Deselection is never refused or redirected here; there is no callback for it.
        return p;
    }
    void didSelectRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("didSelect ") + path(p);
    }
    void didDeselectRowAtIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("didDeselect ") + path(p);
    }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* table, const IndexPath& p) override
    {
        // An empty `deleteTitle` means the base class's title is used, so a test cannot use this
        // field to ask for an empty one.
        return deleteTitle.isEmpty()
                   ? UITableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(table, p)
                   : deleteTitle;
    }
    void accessoryButtonTappedForRowWithIndexPath(UITableView*, const IndexPath& p) override
    {
        calls << QStringLiteral("accessory ") + path(p);
    }
    // As a table is a scroll view, its delegate hears of the scrolling too.
    void scrollViewDidScroll(UIScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(UIScrollView*) override { calls << QStringLiteral("willBeginDragging"); }
    void scrollViewDidEndDragging(UIScrollView*, bool) override { calls << QStringLiteral("didEndDragging"); }
    void scrollViewDidEndDecelerating(UIScrollView*) override { calls << QStringLiteral("didEndDecelerating"); }
    // Scroll steps are counted here instead of being logged, so they do not crowd the drag entries
    // in `calls`, whose order stays easy to compare.
    int scrolls = 0;
};
