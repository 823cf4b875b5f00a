/*
 * Checks parameter blocks, both bare ones and one owned by a recording object that counts change
 * messages. Values are typed and found by index, the time passed in makes no difference, and each
 * successful write tells the owner while a failed one does not.
 */
#include "host/core/param_block.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/host/core/recording_object.h"

namespace {

TEST(ParamBlock, CreatedTypedWithVersionAndZeroValues) {
  const ParamBlockEntry entries[] = {{ParamType::Float, false, 0}, {ParamType::Int, false, 1}};
  std::unique_ptr<IParamBlock, void (*)(IParamBlock*)> block(CreateParameterBlock(entries, 2, 3),
                                                             [](IParamBlock* b) { b->DeleteThis(); });
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->NumParams(), 2);
  EXPECT_EQ(block->Version(), 3);
  EXPECT_EQ(block->GetParameterType(1), ParamType::Int);
  // Starting from -1 shows that the zeros come from the block and not from these variables.
  float f = -1;
  int i = -1;
  EXPECT_TRUE(block->GetValue(0, 0, f));
  EXPECT_TRUE(block->GetValue(1, 0, i));
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(i, 0);
  // Null entries with a count above zero and a negative count both give no block.
  EXPECT_EQ(CreateParameterBlock(nullptr, 2, 1), nullptr);
  EXPECT_EQ(CreateParameterBlock(entries, -1, 1), nullptr);
}

TEST(ParamBlock, ValuesHoldForAllTimesAndEveryWriteTellsTheOwner) {
  core_test::RecordingObject owner({ParamType::Float, ParamType::Int});
  IParamBlock& block = *owner.GetParamBlock();
  EXPECT_TRUE(block.SetValue(0, 4800, 2.5f));
  EXPECT_TRUE(block.SetValue(1, -7, 40));
  EXPECT_EQ(owner.changes, 2);
  // The same value written again is still a change: owners recompute on it.
  EXPECT_TRUE(block.SetValue(1, 0, 40));
  EXPECT_EQ(owner.changes, 3);
  float f = 0;
  int i = 0;
  // GetValue could only narrow this interval; that it is still Forever at the end shows the value
  // is not tied to any time.
  Interval valid = Interval::Forever();
  for (TimeValue t : {0, 160, -99999, TIME_PosInfinity}) {
    EXPECT_TRUE(block.GetValue(0, t, f, &valid));
    EXPECT_TRUE(block.GetValue(1, t, i));
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(i, 40);
  }
  EXPECT_EQ(valid, Interval::Forever());
}

TEST(ParamBlock, WrongTypeOrIndexFailsLeavesTheCallersValueAndTellsNobody) {
  core_test::RecordingObject owner({ParamType::Float, ParamType::Int});
  IParamBlock& block = *owner.GetParamBlock();
  // Both start at 9, so a failed read that wrote anything would show.
  float f = 9;
  int i = 9;
  // The literal's type picks the overload: 1 calls the int version and 1.0f the float one. The
  // block does not convert between them, even where the value would fit.
  EXPECT_FALSE(block.SetValue(0, 0, 1));     // int into a float entry
  EXPECT_FALSE(block.SetValue(1, 0, 1.0f));  // float into an int entry
  EXPECT_FALSE(block.SetValue(2, 0, 1.0f));
  EXPECT_FALSE(block.SetValue(-1, 0, 1));
  EXPECT_FALSE(block.GetValue(0, 0, i));
  EXPECT_FALSE(block.GetValue(1, 0, f));
  EXPECT_FALSE(block.GetValue(5, 0, f));
  EXPECT_EQ(f, 9);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(owner.changes, 0);
}

TEST(ParamBlock, CloneCopiesValuesWithoutTheOwner) {
  core_test::RecordingObject owner({ParamType::Float, ParamType::Int});
  owner.GetParamBlock()->SetValue(0, 0, 1.25f);
  owner.GetParamBlock()->SetValue(1, 0, -3);
  IParamBlock* copy = owner.GetParamBlock()->Clone();
  EXPECT_EQ(copy->GetOwner(), nullptr);
  copy->SetValue(0, 0, 8.0f);  // nobody hears it, the original keeps its value
  // These two are the setup writes on the original; the write to the copy adds none.
  EXPECT_EQ(owner.changes, 2);
  float f = 0;
  int i = 0;
  owner.GetParamBlock()->GetValue(0, 0, f);
  copy->GetValue(1, 0, i);
  EXPECT_EQ(f, 1.25f);
  EXPECT_EQ(i, -3);
  // The version comes along from the original, which the recording object creates as 1.
  EXPECT_EQ(copy->Version(), 1);
  // A clone has no owner to release it, so the caller must.
  copy->DeleteThis();
}

}  // namespace
