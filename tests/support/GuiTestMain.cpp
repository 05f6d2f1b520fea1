#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv)
{
#ifndef _WIN32
    // Tests never need a display. (Under wine a shown widget keeps the offscreen platform's
    // event loop from ending: there the windows platform draws on wine's display.)
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
