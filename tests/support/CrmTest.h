#pragma once

#include "EventPump.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// Base fixture of the client's tests. Every test starts from a fresh state:
// its own empty data folder, empty user defaults, an empty in-memory
// keychain, a notification centre without observers, no configuration
// overrides, an empty captured debug log, and every TestReset hook run.
//
// TestMain resets before each test is constructed, so members of a fixture
// (a NotificationSpy, a FakeBackend pointed at by the configuration) survive
// into the test body; SetUp() only resets when that has not happened yet.
class CrmTest : public ::testing::Test {
public:
    // Resets the state for the running test unless already done for it.
    static void resetForCurrentTest();
    // Resets now, unconditionally (a test that wants a second fresh start).
    static void resetState();
    // The running test has ended: its next run (a repeated run of the same
    // test too) starts from a fresh state again.
    static void testEnded();

    // The data folder of the running test.
    static QString dataFolder();

    // Pumps the event loop until `condition` holds or `ms` have passed.
    static bool pumpUntil(const std::function<bool()>& condition, int ms = EventPump::kBoundMs);
    static void pump(int ms);

    // The bytes of tests/<area>/data/<name> (CRM_TEST_DATA); adds a test
    // failure and returns nothing when the file cannot be read.
    static QByteArray dataFile(const QString& name);
    // A path for a file the test leaves behind for inspection, under
    // CRM_ARTIFACTS (created when missing); the system temp folder without it.
    static QString artifactPath(const QString& name);

    // Releases every reply still held (a test that failed before its
    // release(), or one that ended with a request out) and pumps until the
    // requests it answers have been handled, so none fails into the next
    // test; whether none is left out.
    static bool releaseHeldReplies();

protected:
    void SetUp() override;
    void TearDown() override;
};
