// The launcher's widgets need a QApplication; these tests draw nothing on a display.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
	setenv("QT_QPA_PLATFORM", "offscreen", 1);
	testing::InitGoogleTest(&argc, argv);
	QApplication application(argc, argv);
	return RUN_ALL_TESTS();
}
