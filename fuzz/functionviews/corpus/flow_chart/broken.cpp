// Ends in a goto that targets its own label, so control that reaches L stays there.
void f() { x(); else if (b) y(); case 1: z(); else { w(); } switch (v) { q(); case 2: } L: goto L; }
