#pragma once

#include <functional>

// Whether the microphone may record. The setting CRM_MICROPHONE_STATUS holds
// the answer (0 not yet asked, 2 refused, 3 granted; granted when unset, as a
// desktop does not ask). A decided answer is given at once, before the
// request returns; an undecided one asks the person (the question handler,
// a scripted completion in tests) and answers every waiting request later,
// on the main thread, whatever thread the answer came on. Main thread.
class RecordPermission final {
public:
    enum Status { Undetermined = 0, Denied = 2, Granted = 3 };
    static constexpr const char* kStatusSetting = "CRM_MICROPHONE_STATUS";

    RecordPermission() = delete;

    static Status status();
    static void requestRecordPermission(std::function<void(bool granted)> answer);

    // --- Tests. The handler gets a completion to call with the person's
    // answer. Null: the desktop's answer (granted, on the next turn).
    using QuestionHandler = std::function<void(std::function<void(bool granted)> answer)>;
    static void setQuestionHandler(QuestionHandler handler);
    // True while a question waits for its answer.
    static bool isAsking();
};
