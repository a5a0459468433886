#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// The keys of the rows one query gives, made once and shared by all of its
// rows. Each row is a copy of the shape (keys in key order, each with a
// blank value), which clones the tree as it stands with no key compared and
// no rebalancing, and gets its values moved into place: a row costs its
// cells and the texts it holds, nothing more.
class DBUtilRowShape {
public:
    // `columns`: each key with the column it is read from. Of two equal keys
    // the one given later is read, as plain inserts one after another would
    // have it.
    DBUtilRowShape(std::vector<std::pair<QString, int>> columns, const QVariant& blank)
    {
        std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c + 1 < columns.size() && columns[c + 1].first == columns[c].first)
                continue;
            blank_.emplace_hint(blank_.end(), columns[c].first, blank);
            sources_.push_back(columns[c].second);
        }
    }

    // A row whose cells hold read(column) in place of the blank, where that
    // is a valid value.
    template <class Read>
    QVariantMap row(Read&& read) const
    {
        std::map<QString, QVariant> cells(blank_);
        auto source = sources_.cbegin();
        for (auto& cell : cells) {
            QVariant value = read(*source++);
            if (value.isValid())
                cell.second = std::move(value);
        }
        return QVariantMap(std::move(cells));
    }

private:
    std::map<QString, QVariant> blank_;
    std::vector<int> sources_;
};
