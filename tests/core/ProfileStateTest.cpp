/*
 * Checks that the header globals come back as they were saved, that a field outside the saved set
 * is left alone, and that a restore with nothing saved since the reset gives zeros.
 */
#include <gtest/gtest.h>

#include "core/HeaderRecord.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"

TEST(ProfileState, RestoreWithoutSaveGivesZerosAndSaveRestoreRoundTrips) {
  ResetProgramState();
  Profile.NumberOfTraces = 12;
  Profile.TimeIncrement = 0.5f;
  RestoreCurrentHeaderGlobals();
  EXPECT_EQ(Profile.NumberOfTraces, 0);
  EXPECT_EQ(Profile.TimeIncrement, 0.0f);

  // 70000 does not fit a 16-bit integer, so a narrowed copy in the saved set would come back
  // changed.
  Profile.NumberOfTraces = 70000;
  Profile.NumberOfSamples = 65000;
  Profile.StartTime = -3.25;
  Profile.ProfileDirectionAxis = "Y";
  Profile.StartX = 7;  // not part of the saved set
  SaveCurrentHeaderGlobals();
  Profile.NumberOfTraces = 1;
  Profile.NumberOfSamples = 2;
  Profile.StartTime = 0;
  Profile.ProfileDirectionAxis = "X";
  Profile.StartX = 9;
  RestoreCurrentHeaderGlobals();
  EXPECT_EQ(Profile.NumberOfTraces, 70000);
  EXPECT_EQ(Profile.NumberOfSamples, 65000);
  EXPECT_EQ(Profile.StartTime, -3.25);
  EXPECT_EQ(Profile.ProfileDirectionAxis, "Y");
  EXPECT_EQ(Profile.StartX, 9);
}
