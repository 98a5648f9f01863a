// Macro lines without semicolons stand where declarations would, and the last braces have no head.
BEGIN_MESSAGE_MAP(CApp, CWinApp)
END_MESSAGE_MAP()
class A { public: afx_msg void f(); DECLARE_DYNAMIC(A) };
{{{{ x; }}}}
