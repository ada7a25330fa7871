#pragma once
// List helpers. A list that may be absent is passed by pointer; a null one gets the documented answer (and,
// where that is a misuse, one error line) instead of an exception.

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/log/log.h"
#include "platform/random/random.h"

namespace Nimbra::Core::Runtime::Extensions {

class IListExtensions {
public:
    // In place, Fisher-Yates: for i from 0 to n - 2, swap element i with one drawn from [i, n).
    template <class T>
    static void Shuffle(std::vector<T>& ts) {
        const int n = static_cast<int>(ts.size());
        for (int i = 0; i < n - 1; ++i) {
            const int j = Platform::Random::Range(i, n);
            std::swap(ts[static_cast<std::size_t>(i)], ts[static_cast<std::size_t>(j)]);
        }
    }

    // Up to `randomCountMax` random picks (at least one), stopping at the first that `selectCondition`
    // accepts (no condition accepts the first). The last pick is the answer even when none was accepted.
    template <class T>
    static T GetRandomItemInList(const std::vector<T>* itemList, int randomCountMax,
                                 const std::function<bool(const std::type_identity_t<T>&)>& selectCondition) {
        if (itemList == nullptr || itemList->empty()) return T{};
        const int n = static_cast<int>(itemList->size());
        const int attempts = std::max(randomCountMax, 1);
        const T* picked = nullptr;
        for (int i = 0; i < attempts; ++i) {
            picked = &(*itemList)[static_cast<std::size_t>(Platform::Random::Range(0, n))];
            if (!selectCondition || selectCondition(*picked)) break;
        }
        return *picked;
    }

    // Appends every element of `addedList`, duplicates included (the name promises more than it does).
    template <class T>
    static void AddRangeNoDuplicate(std::vector<T>* itemList, const std::vector<T>* addedList) {
        if (!CheckArguments(itemList, addedList, "AddRangeNoDuplicate")) return;
        itemList->insert(itemList->end(), addedList->begin(), addedList->end());
    }

    // Appends, in order, only the elements `itemList` does not hold yet.
    template <class T>
    static void AddRangeNoDuplicate2(std::vector<T>* itemList, const std::vector<T>* addedList) {
        if (!CheckArguments(itemList, addedList, "AddRangeNoDuplicate2")) return;
        for (const T& item : *addedList)
            if (std::find(itemList->begin(), itemList->end(), item) == itemList->end())
                itemList->push_back(item);
    }

    // A bounded history: drops the oldest entry when `maximumListCount` or more are held, then appends.
    static void AddValueToList(std::vector<int>* itemList, int maximumListCount, bool isAddList, int value) {
        if (!isAddList || itemList == nullptr) return;
        if (static_cast<int>(itemList->size()) >= maximumListCount && !itemList->empty())
            itemList->erase(itemList->begin());
        itemList->push_back(value);
    }

    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return list == nullptr || list->empty();
    }
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>& list) {
        return list.empty();
    }

private:
    template <class T>
    static bool CheckArguments(const std::vector<T>* itemList, const std::vector<T>* addedList,
                               const char* operation) {
        if (itemList != nullptr && addedList != nullptr) return true;
        Platform::Log::Error(std::string("IListExtensions.") + operation + ": " +
                             (itemList == nullptr ? "itemList" : "addedList") + " is null");
        return false;
    }
};

}  // namespace Nimbra::Core::Runtime::Extensions
