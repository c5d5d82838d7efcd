#include "mainform.h"
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) { setWindowTitle("Kestrano v1.25"); }
