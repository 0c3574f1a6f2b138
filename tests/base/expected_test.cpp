#include "base/expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

qd::Expected<int> parse_positive(int n) {
  if (n <= 0) return qd::unexpected(std::string("not positive"));
  return n;
}

TEST(Expected, CarriesValueOrError) {
  auto good = parse_positive(3);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 3);
  EXPECT_EQ(good.value_or(7), 3);

  auto bad = parse_positive(-1);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not positive");
  EXPECT_EQ(bad.value_or(7), 7);
}

TEST(Expected, MovesOnlyValuesOut) {
  qd::Expected<std::unique_ptr<int>> held(std::make_unique<int>(5));
  std::unique_ptr<int> taken = std::move(held).value();
  EXPECT_EQ(*taken, 5);
}

TEST(Expected, StatusIsSuccessUnlessGivenAnError) {
  qd::Status ok;
  EXPECT_TRUE(ok);
  qd::Status failed = qd::unexpected("Falha ao salvar");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Falha ao salvar");
}

}  // namespace
