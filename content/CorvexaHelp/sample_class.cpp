// A class with attributes and methods: one box with two sections.
class CShape
{
public:
	CShape(int x, int y);
	virtual ~CShape();
	virtual double area() const = 0;
	void moveTo(int x, int y);

protected:
	int m_x;
	int m_y;
};

void CShape::moveTo(int x, int y)
{
	m_x = x;	// the new position
	m_y = y;
}
