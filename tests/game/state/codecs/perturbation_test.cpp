/*
 * Runs the shared perturbation test on four test classes through one macro line each, so covering
 * another class takes one more line.
 */
#include "game/state/support/codec_test_classes.h"
#include "game/state/support/perturbation.h"
#include <gtest/gtest.h>

namespace Vantorel::TestSupport
{
namespace
{

VANTOREL_PERTURBATION_TEST(CodecPerturbation, TestShapes)
VANTOREL_PERTURBATION_TEST(CodecPerturbation, TestItem)
VANTOREL_PERTURBATION_TEST(CodecPerturbation, TestPoint)
VANTOREL_PERTURBATION_TEST(CodecPerturbation, TestWholeRecord)

} // namespace
} // namespace Vantorel::TestSupport
