// Member definitions come before the template they belong to, so at that point only the qualified
// name ties each to A.
template<class T> A<T>::A() : v(0) {}
template<class T> A<T>::~A() {}
template<class T> A<T>& A<T>::operator=(const A& o) { return *this; }
template<class T> A<T>::operator bool() const { return true; }
template<class T> int A<T>::count = 0;
template<> void A<int>::f() {}
// The outer template list belongs to A, the inner one to g.
template<class T> template<class U> void A<T>::g(U u) {}
template<class T> void A<T>::B<T>::h() {}
template<class T> class A { A(); ~A(); void f(); template<class U> void g(U); static int count; };
int A2::n = 1;
int canary6;
// Here the qualified name heads a nested class, not a function.
template<class T> class A<T>::B { int m; };
int canary;
template<class T> struct Outer<T>::Inner : Base { void f(); };
int canary2;
