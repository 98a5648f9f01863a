// CCircle derives from CShape; CDrawing holds a CCircle.
class CShape { public: virtual ~CShape(); };
class CCircle : public CShape
{
public:
	double radius;
};
class CDrawing
{
	CCircle m_circle;
	const char* m_title = "untitled";
};
