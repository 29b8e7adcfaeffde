// The seed of a test that draws random numbers.
#pragma once

// LARK_SEED from the environment, else a fresh one; printed as "LARK_SEED=N" so that a failing
// run can be repeated with that setting.
unsigned testseed();
