// Typed texts reach the core as code page 936 texts. Characters that code page 936 cannot
// hold arrive as "?", as Windows converts them, and the GUI says that the text lost them,
// so that a password of such characters is not taken for a password of question marks.
#include <gtest/gtest.h>

#include "contract/backends.h"

namespace contract {
namespace {

using rt::ControlKind;

constexpr rt::ControlSpec kControls[] = {
    {ControlKind::EditBox, "box", 1, 8, 8, 160, 20, ""},
    {ControlKind::EditBox, "secret", 2, 8, 36, 160, 20, "", rt::kPassword},
};
constexpr rt::FormSpec kForm{"TextContractWindow", 1, "", 20, 20, 200, 100, kControls, {}, {}};

class ControlTextContract : public testing::TestWithParam<Backend<GuiFixture>> {
 protected:
  void SetUp() override {
    fixture = GetParam().make();
    gui().set_handlers(handlers);
    ASSERT_TRUE(gui().load_window(kForm, false));
  }
  void TearDown() override { gui().destroy_window(kForm.key); }
  rt::Gui& gui() { return fixture->gui(); }

  std::unique_ptr<GuiFixture> fixture;
  rt::HandlerRegistry handlers;
};

TEST_P(ControlTextContract, TypedTextsSayWhetherCodePage936HoldsThem) {
  const struct {
    std::u16string typed;
    const char* text;  // what the core reads
    bool fits;
  } cases[] = {
      {u"Secret1", "Secret1", true},
      {u"家长密码", "家长密码", true},
      {u"", "", true},
      {u"\uD55C\uAE00\uD55C\uAE00", "????", false},  // Hangul: no code page 936 form
      {u"a\uD55Cb", "a?b", false},
      {u"?", "?", true},  // a question mark typed as such is what it reads
  };
  for (const char* box : {"box", "secret"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(box) + " " + c.text);
      ASSERT_TRUE(fixture->type_wide_text(kForm.key, box, c.typed));
      EXPECT_EQ(gui().text(kForm.key, box), c.text);
      EXPECT_EQ(gui().text_fits_code_page(kForm.key, box), c.fits);
    }
    // A text the program sets is its own code page 936 text.
    gui().set_text(kForm.key, box, "新文本");
    EXPECT_TRUE(gui().text_fits_code_page(kForm.key, box));
  }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Backends, ControlTextContract, testing::ValuesIn(window_backends()), BackendName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ControlTextContract);

}  // namespace contract
