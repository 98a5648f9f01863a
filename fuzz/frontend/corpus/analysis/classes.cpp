// Class heads carry specialised arguments or a qualified template base; one declaration then makes
// four variables.
template<class R, class... A> class Action<R(A...)> { int m; void g(); };
template<> struct Traits<int, 2> : Base { };
class D : public N::TBase<int> { B b; B* p; };
int v0, v1, *v2, v3[4];
