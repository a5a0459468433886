#pragma once

#include "EventPump.h"

#include <QObject>
#include <QStringList>

class UIPresentable;

// A toast's or panel's title and message, one line each ("" when neither).
QString presentedText(const UIPresentable* item);

// Records the text of every toast and progress panel that shows while it
// lives, in the order they show, so a test reads a toast that came and went
// instead of looking for it within the second it shows.
class ToastLog final : public QObject {
    Q_OBJECT
public:
    ToastLog();

    QStringList texts() const { return texts_; }
    bool contains(const QString& text) const { return texts_.contains(text); }
    // Pumps until `text` has shown (now or since the log began); whether it has.
    bool waitFor(const QString& text, int ms = EventPump::kBoundMs);

private:
    void record();

    QStringList texts_;
    QList<const void*> seen_; // the panels recorded, with their texts
};
