#pragma once
// Test support: the one QApplication a widget test program needs, made before the first test and deleted after
// the last. Offscreen unless the caller chose a platform. Header only, like the rest of tests/support.

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace test_support {

class QtEnvironment : public ::testing::Environment {
public:
    // `name` is the program name the application is given. With `fixedFont` the application font is Liberation
    // Sans 9 pt, so text widths, pictures and pixel positions are the same on every machine.
    explicit QtEnvironment(std::string name, bool fixedFont = false) : name_(std::move(name)), fixedFont_(fixedFont) {}

    // A test program is built from several test files; any of them may ask for the fixed font.
    void AskFixedFont(bool fixedFont) { fixedFont_ = fixedFont_ || fixedFont; }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        argv_[0] = name_.data();
        argv_[1] = nullptr;
        app_ = new QApplication(argc_, argv_);  // keeps argc_/argv_: they live as long as this object
        if (fixedFont_) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSize(9);
            QApplication::setFont(font);
        }
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    std::string name_;
    bool fixedFont_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    QApplication* app_ = nullptr;
};

// Registers the application for the whole test program; use it to initialise a namespace-scope constant. Each test
// file of a program calls it: the first call registers the one application (named after that file's choice), the
// others only add their wish for the fixed font.
inline const ::testing::Environment* AddQtEnvironment(std::string name, bool fixedFont = false) {
    static QtEnvironment* environment = nullptr;
    if (environment == nullptr) {
        environment = new QtEnvironment(std::move(name), fixedFont);
        ::testing::AddGlobalTestEnvironment(environment);
    } else {
        environment->AskFixedFont(fixedFont);
    }
    return environment;
}

}  // namespace test_support
