// One view with its OpenGL context for a whole suite of drawing tests, the
// context current in every test; without an X display each test is
// skipped.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "glviewwidget.h"

template <int ClientWidth, int ClientHeight>
class GlViewFixture : public ::testing::Test {
 protected:
  static constexpr int Width = ClientWidth, Height = ClientHeight;

  static void SetUpTestSuite() {
    widget_ = new GlViewWidget;
    widget_->resize(Width, Height);
    widget_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_));
  }
  static void TearDownTestSuite() {
    delete widget_;
    widget_ = nullptr;
  }
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    ASSERT_TRUE(widget_->EnsureContext()) << widget_->ContextLog().toStdString();
    ASSERT_TRUE(widget_->MakeCurrent());
    ASSERT_EQ(widget_->ClientWidth(), Width);
    ASSERT_EQ(widget_->ClientHeight(), Height);
  }

  static inline GlViewWidget* widget_ = nullptr;
};
