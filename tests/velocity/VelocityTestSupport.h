#pragma once
// A project folder made current with metre and nanosecond units, and a
// scripted prompter, for the velocity model tests.
#include <gtest/gtest.h>

#include "platform/Prompter.h"
#include "state/ProfileState.h"
#include "state/ProgramState.h"
#include "support/ProfileFixture.h"

class VelocityProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    project.MakeCurrentProject();
    Profile.DistanceDimension = "METER";
    Profile.TimeDimension = "ns";
  }
  vtest::ProfileFixture project;
  ScopedScriptedPrompter prompter;
};
