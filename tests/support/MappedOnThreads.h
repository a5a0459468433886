#pragma once

#include <QList>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

// Runs `fn` over every item on several threads of their own and returns the
// results in the items' order. The threads are joined before the results are
// read, an ordering the thread sanitizer sees; a Qt pool hands results over
// inside Qt's library, where it does not, and reports them as races.
template <typename T, typename Fn>
QList<std::invoke_result_t<Fn&, const T&>> mappedOnThreads(const QList<T>& items, Fn fn)
{
    using Result = std::invoke_result_t<Fn&, const T&>;
    std::vector<std::optional<Result>> results(size_t(items.size()));
    std::atomic<qsizetype> next{0};
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back([&] {
            for (qsizetype i = next++; i < items.size(); i = next++)
                results[size_t(i)] = fn(items.at(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QList<Result> mapped;
    for (std::optional<Result>& result : results)
        mapped.append(std::move(*result));
    return mapped;
}
