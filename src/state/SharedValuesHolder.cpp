/*
 * Tracks which window owns the shared values and swaps them through registered hooks when another
 * claims them.
 */
#include <array>
#include <cstddef>

#include "state/SharedValuesHolder.h"

namespace {

struct THolderHooks {
  std::function<void()> Keep, BringBack;
};

// Indexed by the enum value, 0 to 2, so a new holder needs a larger array.
std::array<THolderHooks, 3> hooks;
TValuesHolder current = TValuesHolder::None;

THolderHooks& HooksOf(TValuesHolder Holder) { return hooks[size_t(Holder)]; }

}  // namespace

void RegisterValuesHolder(TValuesHolder Holder, std::function<void()> Keep, std::function<void()> BringBack) {
  HooksOf(Holder) = {std::move(Keep), std::move(BringBack)};
}

void ClaimSharedValues(TValuesHolder Holder) {
  if (Holder == current) return;
  // Keep must run before BringBack overwrites the shared values; while it runs,
  // SharedValuesHolder() still names the old holder.
  if (const auto& keep = HooksOf(current).Keep) keep();
  current = Holder;
  if (const auto& bringBack = HooksOf(Holder).BringBack) bringBack();
}

TValuesHolder SharedValuesHolder() { return current; }

void HandBackSharedValues(TValuesHolder Holder) { current = Holder; }

void ResetSharedValuesHolder() { current = TValuesHolder::None; }
