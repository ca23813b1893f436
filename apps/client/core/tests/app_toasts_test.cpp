#include <gtest/gtest.h>

#include "velmo/app_core/app_toasts.h"
#include "velmo/app_core/link_inbox.h"

namespace velmo {
namespace {

AppToast toast(std::string id, std::string title = "t") {
  return AppToast{.id = std::move(id), .tone = AppToastTone::info, .title = std::move(title)};
}

std::vector<std::string> shown(const AppToasts& toasts) {
  std::vector<std::string> out;
  for (const auto& t : *toasts.toasts()) out.push_back(t.id + ":" + t.title);
  return out;
}

TEST(AppToasts, ASameIdReplacesInPlaceAndANewIdAppends) {
  AppToasts toasts;
  toasts.show(toast("a"));
  toasts.show(toast("b"));
  toasts.show(toast("c"));
  toasts.show(toast("b", "new"));
  EXPECT_EQ(shown(toasts), (std::vector<std::string>{"a:t", "b:new", "c:t"}));
  toasts.show(toast("d"));
  EXPECT_EQ(shown(toasts).back(), "d:t");
}

TEST(AppToasts, DismissingWhatIsNotShownChangesNothing) {
  AppToasts toasts;
  toasts.show(toast("a"));
  toasts.show(toast(std::string(AppToasts::kWriteErrorId), "Unable to create area."));
  int changes = 0;
  auto subscription = toasts.changes().subscribe([&](const AppToastList&) { ++changes; });
  const AppToastList before = toasts.toasts();

  toasts.dismiss("missing");
  toasts.dismissTitled("Unable to create project section.");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(toasts.toasts(), before);

  toasts.dismissTitled("Unable to create area.");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(shown(toasts), (std::vector<std::string>{"a:t"}));
}

TEST(AppToasts, AListenerDismissingDuringADeliveryBreaksNoOtherListener) {
  AppToasts toasts;
  std::vector<std::size_t> sizes;
  auto first = toasts.changes().subscribe([&](const AppToastList& list) {
    if (!list->empty()) toasts.dismiss(list->front().id);
  });
  auto second = toasts.changes().subscribe([&](const AppToastList& list) { sizes.push_back(list->size()); });
  toasts.show(toast("a"));
  EXPECT_TRUE(toasts.toasts()->empty());
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), 0u);  // it ends on the list shown, not the one replaced under it
}

TEST(LinkInbox, LinksWaitForTheFirstListenerInOrder) {
  LinkInbox inbox;
  inbox.deliver("velmo://a");
  inbox.deliver("velmo://b");
  std::vector<std::string> heard;
  auto subscription = inbox.listen([&](const std::string& link) { heard.push_back(link); });
  inbox.deliver("velmo://c");
  EXPECT_EQ(heard, (std::vector<std::string>{"velmo://a", "velmo://b", "velmo://c"}));
  subscription.cancel();
  inbox.deliver("velmo://d");
  std::vector<std::string> later;
  auto again = inbox.listen([&](const std::string& link) { later.push_back(link); });
  EXPECT_EQ(later, (std::vector<std::string>{"velmo://d"}));
}

}  // namespace
}  // namespace velmo
