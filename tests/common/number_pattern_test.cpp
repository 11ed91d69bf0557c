/*
 * Checks that FormatOptionalDecimals rounds to the given number of decimals, drops trailing zeros
 * and the leading zero, and writes the separator of the current LC_NUMERIC locale.
 */
#include <clocale>

#include <gtest/gtest.h>

#include "common/number_text.h"

using namespace cw;

TEST(NumberText, OptionalDecimalsWriteNoSpareZeros) {
  const struct {
    double in;
    const char* out;
  } cases[] = {{16.0 / 9.0, "1.78"}, {4.0 / 3.0, "1.33"}, {0.5, ".5"},        {2.0, "2"},      {1.5, "1.5"}, {0.0, ""},
               {0.004, ""},          {0.996, "1"},        {12.3456, "12.35"}, {-0.25, "-.25"}, {-0.001, ""}};
  // With 2 decimals, 0.004 rounds to 0.00 and every zero is dropped, so the text is empty; 0.996
  // rounds up to a bare "1".
  for (const auto& c : cases) EXPECT_EQ(FormatOptionalDecimals(c.in, 2), c.out) << c.in;
}

TEST(NumberText, OptionalDecimalsUseTheLocaleSeparator) {
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale installed";
  EXPECT_EQ(FormatOptionalDecimals(16.0 / 9.0, 2), "1,78");
  EXPECT_EQ(FormatOptionalDecimals(0.5, 2), ",5");
  std::setlocale(LC_NUMERIC, "C");
}
