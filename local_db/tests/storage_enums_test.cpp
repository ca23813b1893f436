/*
 * Tests the conversion between each stored enum type and the text kept for it in SQLite. One
 * template helper checks, for every value of a type, that its stored text parses back to the same
 * value. The other tests pin stored texts that differ from the value names and show that parsing
 * matches text exactly. They also check that the strict converters throw a StateError naming both
 * the enum and the text, while the attachment converters map unknown text to a fallback value and
 * do not throw.
 */
#include "velmo/local_db/enums/storage_enums.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Works for any type meeting StorageEnum. Each value from allValues<E>() goes out through
// storageValue and back through tryParse. If a value fails, toString names it in the failure
// message.
template <StorageEnum E>
void expectEveryValueRoundTrips() {
  for (E value : allValues<E>()) {
    EXPECT_EQ(tryParse<E>(storageValue(value)), value) << toString(value);
  }
}

// Only the types listed here are checked; an enum type left off this list gets no round-trip
// check.
TEST(StorageEnumsTest, EveryStoredTextReadsBackAsItsValue) {
  expectEveryValueRoundTrips<TaskStatus>();
  expectEveryValueRoundTrips<TaskWhenKind>();
  expectEveryValueRoundTrips<TaskWhenSlot>();
  expectEveryValueRoundTrips<TaskHomeType>();
  expectEveryValueRoundTrips<ProjectStatus>();
  expectEveryValueRoundTrips<ProjectSectionStatus>();
  expectEveryValueRoundTrips<AreaStatus>();
  expectEveryValueRoundTrips<SidebarRegion>();
  expectEveryValueRoundTrips<TaskRecurrenceMode>();
  expectEveryValueRoundTrips<TaskRecurrenceFrequency>();
  expectEveryValueRoundTrips<TaskRecurrenceOccurrenceStatus>();
  expectEveryValueRoundTrips<TaskAttachmentRemoteState>();
  expectEveryValueRoundTrips<TaskAttachmentDeviceState>();
  expectEveryValueRoundTrips<TaskAttachmentTransferErrorCode>();
}

// Stored text can be snake_case, a different word, or the name itself. The device state
// pendingUpload is stored as "staged", while the remote state pendingDownload keeps its name.
// toString gives the type-qualified name, not the stored text.
TEST(StorageEnumsTest, StoredTextsThatDifferFromNames) {
  EXPECT_EQ(TaskRecurrenceModeConverter::toSql(TaskRecurrenceMode::afterCompletion), "after_completion");
  EXPECT_EQ(storageValue(TaskRecurrenceMode::fixedSchedule), "fixed_schedule");
  EXPECT_EQ(storageValue(TaskAttachmentDeviceState::pendingUpload), "staged");
  EXPECT_EQ(storageValue(TaskAttachmentDeviceState::local), "present");
  EXPECT_EQ(storageValue(TaskAttachmentRemoteState::pendingDownload), "pendingDownload");
  EXPECT_EQ(storageValue(TaskAttachmentTransferErrorCode::checksumMismatch), "checksum_mismatch");
  EXPECT_EQ(toString(TaskWhenSlot::evening), "TaskWhenSlot.evening");
  EXPECT_EQ(storageValue(TaskWhenSlot::evening), "evening");
  EXPECT_EQ(enumIndex(TaskHomeType::project), 3);
}

// There is no case folding and no trimming, and empty text matches nothing. For the recurrence
// mode only the stored text "fixed_schedule" parses, not the value name "fixedSchedule".
TEST(StorageEnumsTest, MatchingIsExact) {
  EXPECT_EQ(tryParse<TaskStatus>("Active"), std::nullopt);
  EXPECT_EQ(tryParse<TaskStatus>(" active"), std::nullopt);
  EXPECT_EQ(tryParse<TaskStatus>(""), std::nullopt);
  EXPECT_EQ(tryParse<TaskRecurrenceMode>("fixedSchedule"), std::nullopt);
}

// Each case feeds a converter's fromSql text it must refuse and expects the message "Unsupported
// <label>: <text>". The label is set per type and is not always the type name, for example "When
// kind" or "recurrence mode".
TEST(StorageEnumsTest, StrictConvertersNameTheEnumAndTheText) {
  struct Case {
    std::function<void()> read;
    std::string message;
  };
  const Case cases[] = {
      {[] { TaskStatusConverter::fromSql("Active"); }, "Unsupported Task status: Active"},
      {[] { TaskWhenKindConverter::fromSql(""); }, "Unsupported When kind: "},
      {[] { TaskWhenSlotConverter::fromSql("noon"); }, "Unsupported When slot: noon"},
      {[] { TaskHomeTypeConverter::fromSql("x"); }, "Unsupported Task home type: x"},
      {[] { ProjectStatusConverter::fromSql("x"); }, "Unsupported Project status: x"},
      {[] { ProjectSectionStatusConverter::fromSql("x"); }, "Unsupported Project Section status: x"},
      {[] { AreaStatusConverter::fromSql("x"); }, "Unsupported Area status: x"},
      {[] { SidebarRegionConverter::fromSql("x"); }, "Unsupported Sidebar region: x"},
      {[] { TaskRecurrenceModeConverter::fromSql("afterCompletion"); },
       "Unsupported recurrence mode: afterCompletion"},
      {[] { TaskRecurrenceFrequencyConverter::fromSql("x"); }, "Unsupported recurrence frequency: x"},
      {[] { TaskRecurrenceOccurrenceStatusConverter::fromSql("x"); },
       "Unsupported recurrence occurrence status: x"},
  };
  // A case that does not throw is recorded by ADD_FAILURE and the loop goes on. An exception other
  // than StateError ends the test.
  for (const auto& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no failure for " << c.message;
    } catch (const StateError& error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// These converters never throw on text they do not know. The name "pendingUpload" is not the
// device state's stored text ("staged"), so it reads as notLocal. An unknown remote text reads as
// failed. The error-code parser returns nullopt both for an absent value and for unknown text.
TEST(StorageEnumsTest, AttachmentStatesFallBackInsteadOfFailing) {
  EXPECT_EQ(TaskAttachmentDeviceStateConverter::fromSql("staged"), TaskAttachmentDeviceState::pendingUpload);
  EXPECT_EQ(TaskAttachmentDeviceStateConverter::fromSql("pendingUpload"), TaskAttachmentDeviceState::notLocal);
  EXPECT_EQ(TaskAttachmentDeviceStateConverter::fromSql("present"), TaskAttachmentDeviceState::local);
  EXPECT_EQ(TaskAttachmentRemoteStateConverter::fromSql("pendingUpload"), TaskAttachmentRemoteState::pendingUpload);
  EXPECT_EQ(TaskAttachmentRemoteStateConverter::fromSql("pending_upload"), TaskAttachmentRemoteState::failed);
  EXPECT_EQ(parseTaskAttachmentTransferErrorCode(std::nullopt), std::nullopt);
  EXPECT_EQ(parseTaskAttachmentTransferErrorCode("rateLimited"), std::nullopt);
  EXPECT_EQ(parseTaskAttachmentTransferErrorCode("rate_limited"), TaskAttachmentTransferErrorCode::rateLimited);
}

}  // namespace
}  // namespace velmo
