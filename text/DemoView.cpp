#include "text/DemoView.h"

DemoView::DemoView(CGRect frame) : UIView(frame) {}
